// bench_configui_edits: the speed of editing the catalogue in the configuration program,
// on its main window (offscreen), over a catalogue of 250 groups of 400 pictures:
//   configui.remove_first_of_250_groups   group 1 removed (no question asked): its section
//                                         deleted, the 249 later ones renumbered, both
//                                         lists filled again
//   configui.drop_folder_400_pictures     a folder of 400 BMP files dropped on the window:
//                                         a new group holding all of them, listed, the
//                                         last one selected and previewed
//   configui.move_400_pictures            every picture of a group of 400 moved to an
//                                         empty group (no question asked), the window then
//                                         showing the target
// Each figure is the median of several runs.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/GroupOperations.h"
#include "catalogue/PictureOperations.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/MainForm.h"
#include "platform/qt/QtLoopHost.h"
#include "platform/registry/RegistryBatch.h"
#include "toolkit/graphics/BmpFile.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 250;
constexpr int kPictures = 400;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double medianOf(int runs, const std::function<double()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void figure(const char* name, double value) {
    std::printf("FIGURE %s %.4f s\n", name, value);
    std::fflush(stdout);
}

void complain(const char* what) { std::fprintf(stderr, "bench_configui_edits: %s\n", what); }

fs::path binFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Group n named name with count pictures, all showing picture; writes "NumberOfGroups".
void writeGroup(std::int32_t n, const std::string& name, int count, const std::string& picture) {
    RegistryBatch batch;
    PutCatalogueField(cfName, 1, n, Variant(name));
    PutCatalogueField(cfInfo, 1, n, Variant(count));
    PutCatalogueField(cfFlags, 1, n, Variant(1));
    for (int k = 1; k <= count; ++k) {
        PutCatalogueField(cfName, k + 1, n, Variant(picture));
        PutCatalogueField(cfInfo, k + 1, n, Variant(name + " picture " + IntToStr(k)));
        PutCatalogueField(cfFlags, k + 1, n, Variant(0));
    }
    SaveSetting(parlune::names::kNumberOfGroups, parlune::names::kGroupDetails, IntToStr(n));
    CatalogueState.NumberOfGroups = n;
}

void writeBmp(const fs::path& path) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(64, 48);
    const std::vector<std::uint8_t> bytes = writeBmpFile(picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Selects the groups-list item of group number n as a click does.
void selectGroup(TMainForm& form, std::int32_t n) {
    TListView& groups = *form.GroupsList;
    for (int i = 0; i < groups.Items().Count(); ++i) {
        if (groups.Items()[i]->Data() + 1 != n) continue;
        groups.selectionModel()->setCurrentIndex(groups.model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
        return;
    }
    complain("no such group");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    parlune::platform::QtLoopHost loop;
    ProgramFolder = binFolder().string() + "/";
    const char* workEnv = std::getenv("PARLUNE_BENCH_WORK");
    const fs::path work = fs::path(workEnv ? workEnv : fs::temp_directory_path().string()) / "configui-edits";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path picture = work / "picture.bmp";
    writeBmp(picture);

    SettingsRegistry = std::make_unique<TRegistry>();
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    LoadSettings();
    for (int n = 1; n <= kGroups; ++n) writeGroup(n, "Group " + IntToStr(1000 + n), kPictures, picture.string());
    LoadSettings();
    // Nothing is asked: the figures are the work, not the user's answers.
    Settings.DeleteGroupConfirmation = false;
    Settings.DeletePictureConfirmation = false;
    Settings.PictureFileDelete = false;
    auto form = std::make_unique<TMainForm>();
    auto favourites = std::make_unique<TFavouritesForm>(form.get());
    FavouritesForm = favourites.get();

    figure("configui.remove_first_of_250_groups", medianOf(5, [&] {
        if (CatalogueState.NumberOfGroups < kGroups) {
            writeGroup(kGroups, "Group again " + IntToStr(CatalogueState.NumberOfGroups), kPictures, picture.string());
            FillGroupsList();
        }
        selectGroup(*form, 1);
        const auto start = Clock::now();
        RemoveGroup();
        const double elapsed = seconds(Clock::now() - start);
        if (CatalogueState.NumberOfGroups != kGroups - 1) complain("the group was not removed");
        return elapsed;
    }));

    // 249 groups now: each drop makes the 250th, taken away again (at the end: no renumbering).
    const fs::path dropped = work / "Dropped pictures";
    fs::create_directories(dropped);
    for (int k = 1; k <= kPictures; ++k) fs::copy_file(picture, dropped / ("photo " + IntToStr(k) + ".bmp"));
    figure("configui.drop_folder_400_pictures", medianOf(5, [&] {
        const auto start = Clock::now();
        form->WMDropFiles({dropped.string()});
        const double elapsed = seconds(Clock::now() - start);
        if (CatalogueState.NumberOfGroups != kGroups || form->PicturesList->Items().Count() != kPictures)
            complain("the folder did not become a full group");
        selectGroup(*form, kGroups);
        RemoveGroup();
        return elapsed;
    }));

    // Two of the groups turned into a group of 400 and an empty one; the pictures move
    // from one to the other and back.
    writeGroup(kGroups - 1, "Move here and there", kPictures, picture.string());
    writeGroup(kGroups, "Move there and here", 0, picture.string());
    FillGroupsList();
    std::int32_t from = kGroups - 1;
    figure("configui.move_400_pictures", medianOf(5, [&] {
        const std::int32_t to = from == kGroups ? kGroups - 1 : kGroups;
        selectGroup(*form, from);
        form->SelectAll1Click();
        const auto start = Clock::now();
        MoveSelectedPictures(to);
        const double elapsed = seconds(Clock::now() - start);
        if (CatalogueState.CurrentGroup != to || form->PicturesList->Items().Count() != kPictures)
            complain("the pictures did not move");
        from = to;
        return elapsed;
    }));

    favourites.reset();
    form.reset();
    FavouritesForm = nullptr;
    fs::remove_all(work);
    return 0;
}
