// The configuration window: its controls built from the window's design (sizes at 96 dpi,
// grown with the user's font), its entry in the window directory under the class and
// title other programs look for, and the handlers of its lifecycle, its lists and its
// placement, effect, favourite, apply and close commands.
#include "configui/main/MainForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <filesystem>

#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/ConvertRequest.h"
#include "catalogue/DisplayMethodEdits.h"
#include "catalogue/Favourites.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Preview.h"
#include "catalogue/WindowNames.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SystemFolders.h"
#include "catalogue/Wallpaper.h"
#include "configui/dialogs/TipForm.h"
#include "configui/help/HelpContexts.h"
#include "configui/main/Artwork.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/ProgramState.h"
#include "platform/desktop/Desktop.h"
#include "platform/qt/EventGuard.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/FormHelp.h"
#include "toolkit/controls/Scaling.h"
#include "toolkit/sysutils/SysUtils.h"

// Set by the constructor before FormCreate runs. The destructor clears it only while it still
// points at this form.
TMainForm* MainForm = nullptr;

using parlune::platform::guardedHandler;
using parlune::platform::kEventHandler;
using parlune::log::guarded;

namespace {

// The window directory's entry answers a close request from another program as the
// window's own close box would.
LRESULT mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The form pointer comes from GWLP_USERDATA, set by createWindowEntry. close() goes through
    // closeEvent, so FormClose still runs only once.
    if (message == WM_CLOSE) {
        if (auto* form = reinterpret_cast<TMainForm*>(GetWindowLongPtr(window, GWLP_USERDATA)))
            guarded(kEventHandler, [&] { form->close(); });
        // 0 is returned even when no form is attached, so DefWindowProc never gets WM_CLOSE and
        // never destroys the entry on its own.
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void registerWindowClass() {
    // The static local is initialised once per process, so the class is registered on the first
    // call only, however many forms are built.
    static const bool registered = [] {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = mainWindowProcedure;
        windowClass.lpszClassName = parlune::names::kConfigurationClass;
        return RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
}

// Turns the UTF-8 name constants into QStrings.
QString qs(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TMainForm::TMainForm()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle(qs(parlune::names::kConfigurationTitle));
    SetHelpContext(*this, parlune::help::kMainWindowContext);
    setWindowIcon(ProgramIcon());
    // The image list is filled before the tool bar and the lists are given it.
    LoadProgramImages(ImageList1);
    FileListBox1.MultiSelect = true;
    // The box is multi-select and filters by several picture extensions at once.
    FileListBox1.SetMask("*.bmp;*.jpg;*.tif;*.gif;*.pcx;*.wmf;*.emf");
    createToolBar();
    // Menus come before createLists, because the lists are handed their popup menus there.
    createMenus();
    createLists();
    createPreview();
    layOut();
    // connectEvents runs only once every widget it connects exists.
    connectEvents();
    registerControls();
    createWindowEntry();
    MainForm = this;
    // The lists have their sizes before the window's creation handler works out their
    // columns from them.
    adjustSize();
    layout()->activate();
    FormCreate();
}

TMainForm::~TMainForm() {
    // Stops a pending apply timer, whose callback captures this, so it cannot fire after the form
    // is gone.
    if (m_applyTimer) parlune::platform::stopCallbackTimer(m_applyTimer);
    // Destroys the directory entry, so no later WM_CLOSE reaches a freed form.
    if (m_handle) DestroyWindow(m_handle);
    // The lists go with the widget base, after the image list member: they must not
    // draw from it while a shown window hides them on its way out.
    GroupsList->SetSmallImages(nullptr);
    PicturesList->SetSmallImages(nullptr);
    // The shared controls are reset only while they still refer to this form's lists.
    if (MainFormControls.GroupsList == GroupsList) MainFormControls = TMainFormControls {};
    if (MainForm == this) MainForm = nullptr;
}

// --- building the window ------------------------------------------------------------------

void TMainForm::createToolBar() {
    ToolBar1 = new TToolBar(this);
    ToolBar1->SetImages(&ImageList1);
    // member receives the created button; image indexes ImageList1; grouped is set only on the
    // four placement check buttons; separatorBefore starts a new section.
    struct Button {
        TToolButton** member;
        const char* hint;
        int image;
        TToolButtonStyle style;
        bool grouped;
        bool separatorBefore;
    };
    // The soften button has an image of its own, so that it can be told from sharpen.
    const Button buttons[] = {
        {&ToolButton1, "Add new group", 0, tbsButton, false, true},
        {&ToolButton2, "Remove selected group", 1, tbsButton, false, false},
        {&ToolButton3, "Rename selected group", 2, tbsButton, false, false},
        {&AddPictureButton, "Add pictures to group", 3, tbsButton, false, true},
        {&ToolButton6, "Remove picture(s) from group", 4, tbsButton, false, false},
        {&ToolButton7, "Rename picture", 5, tbsButton, false, false},
        {&MovePictureToolButton, "Move picture(s)", 6, tbsButton, false, false},
        {&CentreToolButton, "Centre picture(s)", 7, tbsCheck, true, true},
        {&TileToolButton, "Tile picture(s)", 8, tbsCheck, true, false},
        {&StretchToolButton, "Stretch pictures", 9, tbsCheck, true, false},
        {&RatioStretchToolButton, "Maintain Aspect Ratio Stretch", 17, tbsCheck, true, false},
        {&SharpenToolButton, "Apply Sharpen Filter", 18, tbsCheck, false, true},
        {&SoftenToolButton, "Apply Soften Filter", 20, tbsCheck, false, false},
        {&GreyScaleToolButton, "Display as Grey-Scale.", 19, tbsCheck, false, false},
        {&ToolButton14, "Toggle picture(s) as favourite", 10, tbsButton, false, true},
        {&ToolButton15, "Show favourites editing form", 11, tbsButton, false, false},
        {&ToolButton17, "Parlune Settings", 12, tbsButton, false, true},
    };
    // Five buttons after the first are flagged (add picture, centre, sharpen, toggle favourite,
    // settings), so the bar gets five separators and never starts with one.
    for (const Button& b : buttons) {
        if (b.separatorBefore && b.member != &ToolButton1) ToolBar1->AddSeparator();
        TToolButton* button = ToolBar1->AddButton(b.style, b.grouped);
        button->SetImageIndex(b.image);
        button->SetHint(b.hint);
        *b.member = button;
    }
}

void TMainForm::createMenus() {
    MainMenu1 = new QMenuBar(this);
    QMenu* file = MainMenu1->addMenu("&File");
    CloseSettingsWindow1 = file->addAction("&Close Configuration Window");
    QMenu* edit = MainMenu1->addMenu("&Edit");
    QMenu* group = edit->addMenu("&Group");
    AddGroupMenuItem = group->addAction("&Add");
    RemoveGroupMenuItem = group->addAction("&Remove");
    RenameGroupMenuItem = group->addAction("&Rename");
    QMenu* picture = edit->addMenu("&Picture");
    AddPictureMenuItem = picture->addAction("&Add");
    RemovePictureMenuItem = picture->addAction("&Remove");
    RenamePictureMenuItem = picture->addAction("&Rename");
    MovePictureMenuItem = picture->addAction("&Move");
    edit->addSeparator();
    SelectAll1 = edit->addAction("&Select All");
    InvertSelection1 = edit->addAction("&Invert Selection");
    QMenu* options = MainMenu1->addMenu("&Options");
    ParluneSettings1 = options->addAction("&Parlune Settings");
    QMenu* help = MainMenu1->addMenu("&Help");
    Tipoftheday1 = help->addAction("&Tip of the Day");
    ParluneHelp1 = help->addAction("&Parlune Help");
    help->addSeparator();
    AboutParlune1 = help->addAction("&About Parlune");

    // The popup menu of the pictures list.
    PicturesListPopUpMenu = new QMenu(this);
    ToggleFavouriteMenu = PicturesListPopUpMenu->addAction("&Toggle Favourite");
    ShowFavouritesMenu = PicturesListPopUpMenu->addAction("Edit / Show &Favourites");
    PicturesListPopUpMenu->addSeparator();
    OpenPictureinDefaultViewer1 = PicturesListPopUpMenu->addAction("&Open Picture in Default Viewer");
    SetasWallpaper1 = PicturesListPopUpMenu->addAction("Set as &Wallpaper");
    PicturesListPopUpMenu->addSeparator();
    Delete1 = PicturesListPopUpMenu->addAction("&Delete");
    Rename3 = PicturesListPopUpMenu->addAction("&Rename");
    MovePicturePopUpItem = PicturesListPopUpMenu->addAction("&Move");
    PicturesListPopUpMenu->addSeparator();
    SelectAllPopUpItem = PicturesListPopUpMenu->addAction("&Sellect All");
    InvertSelectionPopUpItem = PicturesListPopUpMenu->addAction("&Invert Selection");
    PicturesListPopUpMenu->addSeparator();
    ParluneProperties1 = PicturesListPopUpMenu->addAction("Parlune &Settings");

    // The popup menu of the groups list.
    GroupsPopUpMenu = new QMenu(this);
    AddGroup1 = GroupsPopUpMenu->addAction("&Add");
    Delete2 = GroupsPopUpMenu->addAction("&Delete");
    Rename4 = GroupsPopUpMenu->addAction("&Rename");
}

void TMainForm::createLists() {
    GroupBox2 = new TGroupBox("Groups and Pictures", this);
    GroupsList = new TListView(GroupBox2);
    GroupsList->SetColumnCaption("Group Description");
    PicturesList = new TListView(GroupBox2);
    PicturesList->SetColumnCaption("Picture Description");
    PicturesList->SetMultiSelect(true);
    // Both lists sort by caption, draw from ImageList1 and get a minimum of 193 by 201 design
    // pixels, scaled to the user's font.
    for (TListView* list : {GroupsList, PicturesList}) {
        list->SetSortType(stText);
        list->SetSmallImages(&ImageList1);
        list->setMinimumSize(scaledToFont(*this, 193), scaledToFont(*this, 201));
    }
    GroupsList->SetPopupMenu(GroupsPopUpMenu);
    PicturesList->SetPopupMenu(PicturesListPopUpMenu);
    auto* row = new QHBoxLayout(GroupBox2);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    row->addWidget(GroupsList);
    row->addWidget(PicturesList);
}

void TMainForm::createPreview() {
    GroupBox1 = new TGroupBox("Picture Preview", this);
    // The monitor drawing, with the preview in its screen.
    auto* monitor = new QWidget(GroupBox1);
    // The monitor widget is fixed to the frame's 140 by 132 pixels.
    monitor->setFixedSize(kPreviewFrameWidth, kPreviewFrameHeight);
    Image1 = new QLabel(monitor);
    Image1->setGeometry(0, 0, kPreviewFrameWidth, kPreviewFrameHeight);
    Image1->setPixmap(PreviewFrame().pixmap(QSize(kPreviewFrameWidth, kPreviewFrameHeight)));
    Image1->setToolTip("Double click to set as wallpaper.");
    WallPaperPicture = new TImage(monitor);
    // The preview is 114 by 86 pixels, placed at the frame's screen offset of 13, 13.
    WallPaperPicture->SetSize(114, 86);
    WallPaperPicture->move(kPreviewLeft, kPreviewTop);
    WallPaperPicture->SetHint("Double click to apply.");
    auto* centred = new QVBoxLayout(GroupBox1);
    centred->setContentsMargins(6, 6, 6, 6);
    centred->addWidget(monitor, 0, Qt::AlignCenter);
    // The preview box's minimum of 169 by 182 is scaled to the font like the lists.
    GroupBox1->setMinimumSize(scaledToFont(*this, 169), scaledToFont(*this, 182));

    Button1 = new TButton("&Close", this);
    Button2 = new TButton("&Apply", this);
    // Both buttons get the same font-scaled minimum of 73 by 25.
    for (TButton* button : {Button1, Button2}) button->setMinimumSize(scaledToFont(*this, 73), scaledToFont(*this, 25));

    StatusBar1 = new TStatusBar(this);
    // The last panel's 50 pixels are drawn to the window's edge: it takes the 92 left. The
    // size panel takes 10 from the file name's 400. Whatever the font, the bar gives the
    // size and the count what their texts need and the file name the rest.
    StatusBar1->AddPanel(390, "FileName :");
    StatusBar1->AddPanel(110, "Size :");
    StatusBar1->AddPanel(92, "No. of Pics :");
    // Room for the largest count a group can have, so the panels stay put between groups.
    StatusBar1->KeepRoomFor(2, kPictureCountText + IntToStr(MaxPicturesPerGroup));
}

void TMainForm::layOut() {
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    // Set as the layout's menu bar, so it sits above the tool bar.
    window->setMenuBar(MainMenu1);
    window->addWidget(ToolBar1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(4, 3, 4, 4);
    body->setSpacing(6);
    body->addWidget(GroupBox2, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(GroupBox1, 1);
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides keep the Close and Apply buttons centred under the preview.
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    right->addLayout(buttons);
    body->addLayout(right);
    window->addLayout(body, 1);
    window->addWidget(StatusBar1);
    // A single border: the window keeps the size its contents need.
    window->setSizeConstraint(QLayout::SetFixedSize);
}

void TMainForm::connectEvents() {
    // List handlers take the item and the kind of change; the others take no arguments.
    GroupsList->OnChange = guardedHandler([this](TListItem* item, TItemChange change) { GroupsListChange(item, change); });
    PicturesList->OnChange = guardedHandler([this](TListItem* item, TItemChange change) { PicturesListChange(item, change); });
    GroupsList->OnDblClick = guardedHandler([this] { GroupsListDblClick(); });
    GroupsList->OnColumnClick = guardedHandler([this](int column) { GroupsListColumnClick(column); });
    PicturesList->OnDblClick = guardedHandler([this] { PicturesListDblClick(); });
    WallPaperPicture->OnDblClick = guardedHandler([this] { WallPaperPictureDblClick(); });
    // changeEvent calls OnRestore when the window leaves the minimised state.
    Application->OnRestore = guardedHandler([this] { AppRestore(); });

    connect(Button1, &QPushButton::clicked, this, guardedHandler([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedHandler([this] { Button2Click(); }));
    connect(CloseSettingsWindow1, &QAction::triggered, this, guardedHandler([this] { CloseSettingsWindow1Click(); }));
    connect(SetasWallpaper1, &QAction::triggered, this, guardedHandler([this] { SetasWallpaper1Click(); }));
    connect(ToggleFavouriteMenu, &QAction::triggered, this, guardedHandler([this] { ToggleFavouriteMenuClick(); }));
    CentreToolButton->OnClick = guardedHandler([this] { CentreToolButtonClick(); });
    TileToolButton->OnClick = guardedHandler([this] { TileToolButtonClick(); });
    StretchToolButton->OnClick = guardedHandler([this] { StretchToolButtonClick(); });
    RatioStretchToolButton->OnClick = guardedHandler([this] { RatioStretchToolButtonClick(); });
    SharpenToolButton->OnClick = guardedHandler([this] { SharpenToolButtonClick(); });
    SoftenToolButton->OnClick = guardedHandler([this] { SoftenToolButtonClick(); });
    GreyScaleToolButton->OnClick = guardedHandler([this] { GreyScaleToolButtonClick(); });
    ToolButton14->OnClick = guardedHandler([this] { ToolButton14Click(); });
    // The remaining menu and tool-bar commands are wired in connectCommands.
    connectCommands();
}

void TMainForm::registerControls() {
    // The controls are given by position, so their order must follow the field order of
    // TMainFormControls.
    MainFormControls = TMainFormControls {GroupsList,       PicturesList,     Button2,          StatusBar1,
                                          WallPaperPicture, GroupBox1,        CentreToolButton, TileToolButton,
                                          StretchToolButton, RatioStretchToolButton, SharpenToolButton,
                                          SoftenToolButton, GreyScaleToolButton, &FileListBox1};
}

void TMainForm::createWindowEntry() {
    registerWindowClass();
    // The window has zero size, no parent and no WS_VISIBLE. It exists only so that other programs
    // can find the configuration window by its class and title.
    m_handle = CreateWindowEx(0, parlune::names::kConfigurationClass, parlune::names::kConfigurationTitle,
                              WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, 0, 0, nullptr);
    // If creation fails, nothing is stored and m_handle stays empty, so the destructor skips
    // DestroyWindow.
    if (m_handle) SetWindowLongPtr(m_handle, GWLP_USERDATA, reinterpret_cast<LPARAM>(this));
}

// --- the window's own events ---------------------------------------------------------------

void TMainForm::FormCreate() {
    TCatalogueState& state = CatalogueState;
    // Each column is 5 px narrower than its list. This relies on the constructor having sized the
    // lists first.
    GroupsList->SetColumnWidth(GroupsList->Width() - 5);
    PicturesList->SetColumnWidth(PicturesList->Width() - 5);
    // An applied group beyond the current group count falls back to the first picture of the first
    // group.
    if (state.NumberOfGroups < state.AppliedGroup) {
        state.AppliedGroup = 1;
        state.AppliedPicture = 1;
    }
    state.CurrentPicture = state.AppliedPicture;
    state.CurrentGroup = state.AppliedGroup;

    // A wallpaper set outside the system: the window opens on the first group, and the
    // preview shows that wallpaper. File names are compared without regard to letter case
    // (as the desktop once stored them) but never changed.
    const std::string wallpaper = ReadRegString(std::string("\\") + kDesktopKey, kWallPaperValue);
    const std::string converted = WindowsDirectory() + kConvertedWallpaperName;
    const std::string applied =
        state.CurrentPicture >= 1 ? CatalogueText(cfName, state.CurrentPicture + 1, state.CurrentGroup) : std::string();
    // The wallpaper counts as set by the program when it is either the converted file or the
    // applied picture's own file.
    const bool ours = SameText(wallpaper, converted) || (!applied.empty() && SameText(wallpaper, applied));
    if (!ours) {
        state.CurrentGroup = 0;
        state.CurrentPicture = 0;
    }

    FillGroupsList();
    // Group 0 is replaced by the group of the first row in the sorted groups list.
    if (state.CurrentGroup == 0) state.CurrentGroup = GroupNumberOfListItem(0);
    state.NumberOfPictures = CataloguePictureCount(state.CurrentGroup);
    FillPicturesList(state.CurrentGroup);
    // The picture is selected before the group, while the group's pictures are already listed.
    SelectPicture(state.CurrentPicture);
    SelectGroup(state.CurrentGroup);
    setAcceptDrops(true);

    // Drawn after the lists are filled: filling a group without a selected picture would
    // otherwise hide it again at once.
    std::error_code error;
    // Only for a foreign wallpaper that names an existing regular file. The error_code overload
    // makes a failure return false instead of throwing.
    if (!ours && !wallpaper.empty() && std::filesystem::is_regular_file(wallpaper, error)) {
        // The foreign wallpaper is rendered centred.
        RenderPreview(dmCentre, wallpaper, *WallPaperPicture, *StatusBar1);
        StatusBar1->Panel(0).SetText("Filename : " + wallpaper);
    }

    // The window is sized to its contents first, so the centring below uses the final size.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::FormActivate() {
    // Applied on every activation, so a change to NormalToolbarButtons takes effect the next time
    // the window is active: flat with border 3 unless normal buttons are asked for, then raised
    // with border 2.
    const bool normal = Settings.NormalToolbarButtons;
    ToolBar1->SetFlat(!normal);
    ToolBar1->SetBorderWidth(normal ? 2 : 3);
    ToolBar1->SetImages(&ImageList1);
}

void TMainForm::FormShow() {
    // The tip window is shown only when the setting asks for it and the form exists.
    if (Settings.ShowTipForm && TipForm) TipForm->Show();
}

void TMainForm::FormClose() {
    // The favourites window is closed before the main window's state is torn down.
    if (FavouritesForm) FavouritesForm->close();
    setAcceptDrops(false);
    // With the ready flags cleared, list changes during shutdown are ignored.
    GroupsListReady = false;
    PicturesListReady = false;
    FavouritesListReady = false;
    // Whatever the save meets, the window still closes and the program ends.
    guarded(kEventHandler, [] { SaveSettings(); });
    // The settings registry is released only after the save has run.
    SettingsRegistry.reset();
    // HackForm checks this and stops bringing the main window back if the program is activated
    // during shutdown.
    ClosingDown = true;
    Application->Terminate();
}

void TMainForm::AppRestore() {
    showNormal();
}

void TMainForm::GroupsListChange(TListItem* item, TItemChange change) {
    TCatalogueState& state = CatalogueState;
    if (change == ctState) {
        // Group rows hold a zero-based index in Data; Data 2 means group 3.
        const std::int32_t group = item->Data() + 1;
        if (group != state.CurrentGroup && GroupsListReady) {
            state.CurrentGroup = group;
            // The previewed name is cleared and the preview painted black, so in Preview mode
            // Apply has no path until another picture is shown.
            PreviewedFileName.clear();
            WallPaperPicture->Canvas().Brush.Color = clBlack;
            WallPaperPicture->Canvas().FillRect(Rect(0, 0, WallPaperPicture->Width(), WallPaperPicture->Height()));
            FillPicturesList(state.CurrentGroup);
            // A row is selected only when the new group has pictures, and it is the first row of
            // the sorted list.
            if (state.NumberOfPictures != 0) {
                state.CurrentPicture = PictureNumberOfListItem(0);
                SelectPicture(state.CurrentPicture);
            }
        }
    }
    // Any change to the groups list ends caption editing.
    EditingCaption = false;
}

void TMainForm::PicturesListChange(TListItem*, TItemChange change) {
    TCatalogueState& state = CatalogueState;
    if (change == ctState && PicturesListReady) {
        if (const TListItem* selected = PicturesList->Selected()) {
            // The row index is mapped to a picture number, since the rows are sorted by caption.
            state.CurrentPicture = PictureNumberOfListItem(selected->Index());
            ShowPicture(state.CurrentPicture, state.CurrentGroup);
        }
    }
    EditingCaption = false;
}

void TMainForm::GroupsListDblClick() {
    TCatalogueState& state = CatalogueState;
    TListItem* selected = GroupsList->Selected();
    // Needs at least one group and a selected row.
    if (state.NumberOfGroups <= 0 || !selected) return;
    state.CurrentGroup = GroupNumberOfListItem(selected->Index());
    if (state.CurrentGroup < 1) return;
    // The group's own record keeps its enabled state as text in the flags field. 1 becomes 0 with
    // the disabled image; anything else becomes 1 with the enabled image.
    const bool enabled = TryStrToInt(CatalogueText(cfFlags, 1, state.CurrentGroup)) == 1;
    selected->SetImageIndex(enabled ? kImageDisabledGroup : kImageEnabledGroup);
    PutCatalogueField(cfFlags, 1, state.CurrentGroup, Variant(enabled ? 0 : 1));
}

void TMainForm::GroupsListColumnClick(int) {
    // Clicking the groups column does nothing.
}

// --- commands -------------------------------------------------------------------------------

void TMainForm::Button1Click() {
    // Cleared before closing, so selection changes while the window closes are not handled.
    PicturesListReady = false;
    close();
}

void TMainForm::CloseSettingsWindow1Click() {
    Button1Click();
}

std::string TMainForm::currentPicturePath() const {
    const TCatalogueState& state = CatalogueState;
    // In Preview mode the path is whatever was last previewed. Otherwise it is the current
    // picture's catalogue name, empty outside 1..NumberOfPictures.
    if (Settings.Preview) return PreviewedFileName;
    if (state.CurrentPicture < 1 || state.CurrentPicture > state.NumberOfPictures) return {};
    return CatalogueText(cfName, state.CurrentPicture + 1, state.CurrentGroup);
}

void TMainForm::applyCurrentPicture() {
    // Pressed while a preview waits for the converter (the converter takes one request at
    // a time): the picture is applied as soon as the converter is free.
    if (ConversionPending()) {
        // At most one timer exists: further presses while a conversion is pending start no second
        // one.
        if (m_applyTimer == 0)
            m_applyTimer = parlune::platform::startCallbackTimer(50, guardedHandler([this] {
                // Polls every 50 ms until the converter is free.
                if (ConversionPending()) return;
                parlune::platform::stopCallbackTimer(m_applyTimer);
                m_applyTimer = 0;
                // The timer is stopped first, and then the picture current at that moment is
                // applied, not the one current when Apply was pressed.
                ApplyWallpaper(currentPicturePath());
            }));
        return;
    }
    ApplyWallpaper(currentPicturePath());
}

void TMainForm::Button2Click() { applyCurrentPicture(); }
void TMainForm::WallPaperPictureDblClick() { applyCurrentPicture(); }
void TMainForm::SetasWallpaper1Click() { applyCurrentPicture(); }

// The four placement buttons each set one display method for the selection.
void TMainForm::CentreToolButtonClick() { SetDisplayMethod(dmCentre); }
void TMainForm::TileToolButtonClick() { SetDisplayMethod(dmTile); }
void TMainForm::StretchToolButtonClick() { SetDisplayMethod(dmStretch); }
void TMainForm::RatioStretchToolButtonClick() { SetDisplayMethod(dmRatioStretch); }
// The three effect buttons each toggle their own effect number.
void TMainForm::SharpenToolButtonClick() { ToggleEffect(1); }
void TMainForm::SoftenToolButtonClick() { ToggleEffect(2); }
void TMainForm::GreyScaleToolButtonClick() { ToggleEffect(3); }
// The tool button, a double click on a picture and the popup item all toggle the favourite.
void TMainForm::ToolButton14Click() { ToggleFavourite(); }
void TMainForm::PicturesListDblClick() { ToggleFavourite(); }
void TMainForm::ToggleFavouriteMenuClick() { ToggleFavourite(); }

// --- Qt's events ----------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
    // m_closed makes FormClose run only once, whichever of the button, the menu or WM_CLOSE asked
    // first.
    if (!m_closed) {
        m_closed = true;
        guarded(kEventHandler, [this] { FormClose(); });
    }
    // The close is always accepted.
    event->accept();
}

void TMainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) guarded(kEventHandler, [this] { FormActivate(); });
    // Minimising the window minimises the whole program; bringing it back is the
    // program's restore.
    if (event->type() == QEvent::WindowStateChange) {
        // m_minimized records the minimise, so only a return from the minimised state calls
        // OnRestore.
        if (isMinimized()) {
            m_minimized = true;
            guarded(kEventHandler, [] { Application->Minimize(); });
        } else if (m_minimized) {
            m_minimized = false;
            if (Application->OnRestore) Application->OnRestore();
        }
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events that come from the window system are skipped, so the tip window appears only
    // when the program itself shows the window.
    if (!event->spontaneous()) guarded(kEventHandler, [this] { FormShow(); });
}
