// The controls of the main window built as the window builds them (list and preview sizes
// included), without the window.
#include "catalogue/tests/CatalogueUiFixture.h"

#include <QVBoxLayout>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/Favourites.h"
#include "catalogue/Preview.h"
#include "catalogue/Settings.h"
#include "platform/registry/RegistryBatch.h"
#include "tests/support/GuiTestApplication.h"

namespace parlune::test {

// Builds the offscreen controls that the list, preview and favourites code write into, and
// provides helpers that write catalogues and read lists back. SetUp resets the program's global
// settings, catalogue state, previewed file and favourites, and marks all three lists ready. It
// then builds the two 193 by 201 main lists sorted by caption, the Apply button, three status
// panels, the preview image and seven check tool buttons, and enters them into the shared
// MainFormControls and FavouritesFormControls. TearDown empties those registries before it
// destroys the widgets, so no global is left pointing at a deleted control.
void CatalogueUiTest::SetUp() {
    SettingsTest::SetUp();
    guiTestApplication();
    Settings = TSettings {};
    CatalogueState = TCatalogueState {};
    PreviewedFileName.clear();
    GroupsListReady = PicturesListReady = FavouritesListReady = true;
    Favourites.clear();
    FavouritesCount = 0;

    window = std::make_unique<QWidget>();
    // Every control is parented to window, so window.reset() in TearDown destroys them all. The
    // favourites list has no parent and is owned by favourites.
    auto* layout = new QVBoxLayout(window.get());
    form.GroupsList = new TListView(window.get());
    form.PicturesList = new TListView(window.get());
    for (TListView* list : {form.GroupsList, form.PicturesList}) {
        list->setFixedSize(193, 201);
        list->SetSortType(stText);
        layout->addWidget(list);
    }
    // Only the pictures list allows several selected items, which the SelCount checks depend on.
    form.PicturesList->SetMultiSelect(true);
    form.Button2 = new TButton("&Apply", window.get());
    form.StatusBar1 = new TStatusBar(window.get());
    form.StatusBar1->AddPanel(400, "FileName :");
    form.StatusBar1->AddPanel(100, "Size :");
    form.StatusBar1->AddPanel(50, "No. of Pics :");
    form.GroupBox1 = new TGroupBox("Picture Preview", window.get());
    form.WallPaperPicture = new TImage(form.GroupBox1);
    form.WallPaperPicture->SetSize(114, 86);
    auto* bar = new TToolBar(window.get());
    TToolButton** placements[] = {&form.CentreToolButton, &form.TileToolButton, &form.StretchToolButton,
                                  &form.RatioStretchToolButton};
    // The four placement buttons are added with true as AddButton's second argument, and the three
    // effect buttons below with false.
    for (TToolButton** button : placements) *button = bar->AddButton(tbsCheck, true);
    for (TToolButton** button : {&form.SharpenToolButton, &form.SoftenToolButton, &form.GreyScaleToolButton})
        *button = bar->AddButton(tbsCheck, false);
    for (QWidget* control : std::initializer_list<QWidget*> {form.Button2, form.StatusBar1, form.GroupBox1, bar})
        layout->addWidget(control);

    favourites = std::make_unique<TListView>();
    favourites->setFixedSize(270, 140);
    favourites->SetMultiSelect(true);
    favourites->SetSortType(stText);
    FavouritesFormControls.PicturesList = favourites.get();
}

void CatalogueUiTest::TearDown() {
    FavouritesFormControls = TFavouritesFormControls {};
    favourites.reset();
    form = TMainFormControls {};
    window.reset();
    Settings = TSettings {};
    CatalogueState = TCatalogueState {};
    PreviewedFileName.clear();
    SettingsTest::TearDown();
}

void writeTestCatalogue(const std::vector<CatalogueGroup>& groups) {
    // All writes gather in the batch and are committed at once, and a failed commit fails the
    // calling test.
    RegistryBatch batch;
    std::int32_t n = 0;
    for (const CatalogueGroup& group : groups) {
        // Groups are numbered from 1 in vector order, and picture k of a group goes to record k+1.
        ++n;
        PutCatalogueField(cfName, 1, n, Variant(group.name));
        PutCatalogueField(cfInfo, 1, n, Variant(static_cast<std::int32_t>(group.pictures.size())));
        // An empty enabled string writes no GroupEnabled value, so the value stays absent.
        if (!group.enabled.empty()) SaveSetting("GroupEnabled", groupSection(n), group.enabled);
        std::int32_t k = 0;
        for (const CataloguePicture& picture : group.pictures) {
            ++k;
            PutCatalogueField(cfName, k + 1, n, Variant(picture.path));
            PutCatalogueField(cfInfo, k + 1, n, Variant(picture.desc));
            PutCatalogueField(cfFlags, k + 1, n, Variant(picture.method));
        }
    }
    SaveSetting("NumberOfGroups", "Group Details", std::to_string(n));
    ASSERT_EQ(batch.commit(), ERROR_SUCCESS);
    // Set after the commit, so the program's count matches the stored one without a LoadSettings
    // call.
    CatalogueState.NumberOfGroups = n;
}

std::vector<std::string> listCaptions(const TListView& list) {
    std::vector<std::string> result;
    for (int i = 0; i < list.Items().Count(); ++i) result.push_back(list.Items()[i]->Caption());
    return result;
}

std::vector<std::int32_t> CatalogueUiTest::numbers(const TListView& list) {
    std::vector<std::int32_t> result;
    // Item data holds the number less one, so adding 1 gives the 1-based group or picture number.
    for (int i = 0; i < list.Items().Count(); ++i) result.push_back(list.Items()[i]->Data() + 1);
    return result;
}

std::vector<bool> CatalogueUiTest::buttonsDown() const {
    std::vector<bool> down;
    // The four placement buttons come first, then sharpen, soften and grey scale.
    for (const TToolButton* button : {form.CentreToolButton, form.TileToolButton, form.StretchToolButton,
                                      form.RatioStretchToolButton, form.SharpenToolButton, form.SoftenToolButton,
                                      form.GreyScaleToolButton})
        down.push_back(button->Down());
    return down;
}

}  // namespace parlune::test
