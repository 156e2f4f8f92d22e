// The main window's controls (as CatalogueUiTest makes them) with the hidden file list,
// scripted dialogs in place of the prompt, the chooser and the move dialog, and helpers
// to read a group back from the store and to write picture files.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueDialogs.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DialogFlags.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/CatalogueUiFixture.h"
#include "catalogue/tests/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/controls/FileListBox.h"
#include "toolkit/graphics/BmpFile.h"
#include "toolkit/sysutils/SysUtils.h"

namespace parlune::test {

class CatalogueEditTest : public CatalogueUiTest {
protected:
    void SetUp() override {
        CatalogueUiTest::SetUp();
        DialogCancelled = SkipPrompts = CancelToAll = false;
        droppedFiles.MultiSelect = true;
        droppedFiles.SetMask("*.bmp;*.jpg;*.tif;*.gif;*.pcx;*.wmf;*.emf");
        form.FileListBox1 = &droppedFiles;
        chooserFiles.MultiSelect = true;
        moveGroups = std::make_unique<TListView>();
        moveGroups->setFixedSize(190, 250);
        moveGroups->SetMultiSelect(true);
        moveGroups->SetSortType(stText);
        CatalogueDialogs = TCatalogueDialogs {&prompt, &chooser, &chooserFiles, &moveDialog, moveGroups.get()};
    }
    void TearDown() override {
        CatalogueDialogs = TCatalogueDialogs {};
        moveGroups.reset();
        CatalogueUiTest::TearDown();
    }

    // Writes the catalogue and opens the main window's lists on group current.
    void open(const std::vector<CatalogueGroup>& groups, std::int32_t current = 1) {
        writeCatalogue(groups);
        CatalogueState.CurrentGroup = groups.empty() ? 0 : current;
        FillGroupsList();
        SelectGroup(CatalogueState.CurrentGroup);
    }
    // The group as stored: its pictures 1..NumberOfPictures.
    static std::vector<CataloguePicture> storedPictures(std::int32_t group) {
        std::vector<CataloguePicture> pictures;
        const std::int32_t count = CatalogueInteger(cfInfo, 1, group);
        for (std::int32_t m = 1; m <= count; ++m)
            pictures.push_back({CatalogueText(cfName, m + 1, group), CatalogueText(cfInfo, m + 1, group),
                                CatalogueInteger(cfFlags, m + 1, group)});
        return pictures;
    }
    static std::vector<std::string> storedDescs(std::int32_t group) {
        std::vector<std::string> descs;
        for (const CataloguePicture& picture : storedPictures(group)) descs.push_back(picture.desc);
        return descs;
    }
    static std::vector<std::string> storedGroupNames() {
        std::vector<std::string> names;
        const int count = StrToIntDef(rawRead("Group Details", "NumberOfGroups").value_or("0"), -1);
        for (int n = 1; n <= count; ++n) names.push_back(CatalogueText(cfName, 1, n));
        return names;
    }
    // Selects a group as a click in the groups list does: it becomes current and its
    // pictures are listed.
    void selectGroupCaption(const std::string& caption) {
        TListItem* item = form.GroupsList->FindCaption(0, caption, false, true, false);
        ASSERT_NE(item, nullptr) << caption;
        item->SetSelected(true);
        CatalogueState.CurrentGroup = item->Data() + 1;
        FillPicturesList(CatalogueState.CurrentGroup);
    }
    // Selects the pictures list's items with these captions, and only them.
    void selectPictures(const std::vector<std::string>& captions) {
        TListView& list = *form.PicturesList;
        list.ClearSelection();
        for (const std::string& caption : captions) {
            TListItem* item = list.FindCaption(0, caption, false, true, false);
            ASSERT_NE(item, nullptr) << caption;
            item->SetSelected(true);
        }
    }
    // Small files standing in for pictures (only their names matter to the catalogue).
    static std::filesystem::path writeFiles(const std::string& folderName, const std::vector<std::string>& names) {
        const std::filesystem::path folder = freshFolder(folderName);
        for (const std::string& name : names) std::ofstream(folder / name) << name;
        return folder;
    }
    // A small BMP picture of that size (black), for the preview to draw.
    static void writeBmp(const std::filesystem::path& path, int width, int height) {
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(width, height);
        const std::vector<std::uint8_t> bytes = writeBmpFile(picture);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The chooser opens on folder and chooses these files (all of them when empty).
    void chooseFiles(const std::filesystem::path& folder, const std::vector<std::string>& names = {}) {
        chooser.onShow = [this, folder, names] {
            chooserFiles.SetDirectory(folder.string());
            for (int i = 0; i < chooserFiles.Count(); ++i)
                chooserFiles.SetSelected(i, names.empty() || std::find(names.begin(), names.end(), chooserFiles.Item(i)) != names.end());
            DialogCancelled = false;
        };
    }

    TFileListBox droppedFiles;
    TFileListBox chooserFiles;
    ScriptedPrompt prompt;
    ScriptedDialog chooser;
    ScriptedDialog moveDialog;
    std::unique_ptr<TListView> moveGroups;
};

}  // namespace parlune::test
