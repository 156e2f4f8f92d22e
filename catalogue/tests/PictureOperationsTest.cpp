// Picture operations against the catalogue format, offscreen with scripted dialogs:
// adding with descriptions asked, refused and cut, cancel and "Cancel - All", the limit of
// 400; removing with the kept pictures renumbered and files deleted or trashed as asked;
// moving, with duplicates, a full target and the same group refused and the source left
// without a question; and files dropped without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "catalogue/DisplayMethod.h"
#include "catalogue/PictureOperations.h"
#include "catalogue/tests/CatalogueEditFixture.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// Fixture adding two builders of catalogue contents to CatalogueEditTest; the looped tests call
// open or openHolidays again for every case, so each case begins from the contents it names rather
// than from what the previous case left.
class PictureOperations : public CatalogueEditTest {
protected:
    // Group "Holidays" with "Beach" and "Hills", group "Work" empty; Holidays current.
    void openHolidays() {
        open({{"Holidays", "1", {{"/p/beach.bmp", "Beach", dmTile}, {"/p/hills.bmp", "Hills", dmFavourite}}},
              {"Work", "1", {}}});
        // Makes Holidays, group 1 in catalogue order, the current group; the checks below read
        // group 1 through storedDescs(1) and storedPictures(1).
        selectGroupCaption("Holidays");
    }
    // Builds count pictures numbered from 1: path "/p/k.bmp", description prefix plus k, method k.
    // For example numbered(3) gives "Picture 1" to "Picture 3" with methods 1, 2 and 3; a method
    // equal to the number lets a test see that each kept picture moved with its own fields.
    static std::vector<CataloguePicture> numbered(int count, const std::string& prefix = "Picture ") {
        std::vector<CataloguePicture> pictures;
        for (int k = 1; k <= count; ++k)
            pictures.push_back({"/p/" + std::to_string(k) + ".bmp", prefix + std::to_string(k), k});
        return pictures;
    }
};

// One case per row: the files written and chosen, the answers queued for the description prompt,
// and what the prompts, message boxes and stored descriptions must then be.
TEST_F(PictureOperations, AddPicturesAsksForEachDescription) {
    using Answers = std::vector<PromptAnswer>;
    // Sixty characters, ten over the 50 that the last case expects to be kept.
    const std::string sixty(60, 'd');
    // A default PromptAnswer, as in Answers(2), accepts the proposed text; a std::nullopt text
    // with a button stands for pressing that button without typing.
    struct Case {
        const char* name;
        std::vector<std::string> files;
        Answers answers;
        std::vector<std::string> proposed;   // the texts the prompts showed, in order
        std::vector<std::string> messages;
        std::vector<std::string> added;      // the descriptions stored after Beach and Hills
    };
    // The proposal is the file name less its last four characters: "Sunset.jpg" gives "Sunset",
    // "Scan.tiff" gives "Scan.". The prompts come in the chooser's order, Scan before Sunset, not
    // the order given to writeFiles. "BEACH" clashes with "Beach" regardless of letter case, so a
    // message is shown and the same proposal is asked again. Rows with fewer answers than files
    // prove the loop stopped, because every queued answer must be used.
    const std::vector<Case> cases = {
        {"each file is proposed under its name less four characters",
         {"Sunset.jpg", "Scan.tiff"}, Answers(2), {"Scan.", "Sunset"}, {}, {"Scan.", "Sunset"}},
        {"two files of one name in one call are both stored", {"x.bmp", "x.jpg"}, Answers(2), {"x", "x"}, {}, {"x", "x"}},
        {"a taken description is asked again, letter case ignored",
         {"BEACH.gif"}, {{}, {"Beach 2"}}, {"BEACH", "BEACH"}, {"A picture called 'BEACH' already exists"}, {"Beach 2"}},
        {"cancel skips that file", {"a.bmp", "b.bmp", "c.bmp"}, {{}, {std::nullopt, PromptButton::Cancel}, {}},
         {"a", "b", "c"}, {}, {"a", "c"}},
        {"Cancel - All ends the loop", {"a.bmp", "b.bmp", "c.bmp"}, {{}, {std::nullopt, PromptButton::CancelAll}},
         {"a", "b"}, {}, {"a"}},
        {"OK - All takes the typed text, then every proposal", {"a.bmp", "b.bmp", "c.bmp"},
         {{"First", PromptButton::OKAll}}, {"a"}, {}, {"First", "b", "c"}},
        {"OK - All with an empty text takes the proposal", {"a.bmp", "b.bmp"}, {{"", PromptButton::OKAll}}, {"a"}, {},
         {"a", "b"}},
        {"cancelling the second asking of a duplicate skips the file", {"hills.pcx", "z.bmp"},
         {{}, {std::nullopt, PromptButton::Cancel}, {}}, {"hills", "hills", "z"},
         {"A picture called 'hills' already exists"}, {"z"}},
        {"Cancel - All at a duplicate ends the loop", {"hills.pcx", "z.bmp"},
         {{}, {std::nullopt, PromptButton::CancelAll}}, {"hills", "hills"}, {"A picture called 'hills' already exists"},
         {}},
        {"a long description is stored with its first 50 characters", {"a.bmp"}, {{sixty}}, {"a"}, {},
         {sixty.substr(0, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openHolidays();
        // A nonzero value, so that the check further down sees an add reset it to 0.
        CatalogueState.NumberCycled = 7;
        const fs::path folder = writeFiles("add", c.files);
        // Lists every written file whatever its extension, .tiff and .pcx included.
        chooserFiles.SetMask("*.*");
        chooseFiles(folder);
        // Answers are taken from this queue one per prompt shown, in order.
        prompt.answers.assign(c.answers.begin(), c.answers.end());
        // Only this case's prompts are compared below.
        prompt.shown.clear();
        // Hidden at the start, so the check in the loop below proves AddPictures shows the "All"
        // buttons while asking and the one after it proves they are hidden again afterwards.
        prompt.SetAllButtonsVisible(false);
        // As the add command does.
        SkipPrompts = false;
        // Records every message box shown while it lives; no answers are queued, since adding asks
        // no yes/no question.
        MessageBoxAnswers boxes;
        AddPictures(chooserFiles);
        // An unused answer means fewer prompts came than the case expects; more prompts than
        // answers shows up in the proposed texts.
        EXPECT_TRUE(prompt.answers.empty());
        std::vector<std::string> proposed;
        for (const PromptShowing& shown : prompt.shown) {
            proposed.push_back(shown.text);
            EXPECT_EQ(shown.caption, "Add Picture");
            EXPECT_EQ(shown.message, "Enter the description for this picture");
            EXPECT_TRUE(shown.allButtons);
        }
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(boxes.shown, c.messages);
        std::vector<std::string> expected {"Beach", "Hills"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        // Existing pictures keep their places and new ones are appended after Beach and Hills.
        EXPECT_EQ(storedDescs(1), expected);
        EXPECT_EQ(form.PicturesList->Items().Count(), static_cast<int>(expected.size()));
        // Cases that add nothing have no new picture to inspect.
        if (c.added.empty()) continue;
        // New pictures: their paths in the chosen folder, centred without effects.
        const std::vector<CataloguePicture> stored = storedPictures(1);
        EXPECT_EQ(fs::path(stored.back().path).parent_path(), folder);
        EXPECT_EQ(stored.back().method, 0);
        // Reset from the 7 set above whenever at least one picture is added.
        EXPECT_EQ(CatalogueState.NumberCycled, 0);
        // The prompt's "All" buttons are hidden again and the last picture added is selected.
        EXPECT_FALSE(prompt.AllButtonsVisible());
        ASSERT_NE(form.PicturesList->Selected(), nullptr);
        // Data() is the zero-based picture index, so Data() + 1 equal to the stored count means
        // the last picture is selected; with three stored pictures Data() is 2.
        EXPECT_EQ(form.PicturesList->Selected()->Data() + 1, static_cast<std::int32_t>(expected.size()));
    }
}

TEST_F(PictureOperations, AddPicturesStopsAtTheLimitAndWhereThereIsNothingToAddTo) {
    // With 399 pictures, three files: one is added, then the limit.
    open({{"Almost full", "1", numbered(399)}});
    selectGroupCaption("Almost full");
    chooseFiles(writeFiles("limit", {"a.bmp", "b.bmp", "c.bmp"}));
    // With 399 pictures, "a" makes 400 and the next file reaches the limit.
    prompt.answers = {{}, {}};
    {
        MessageBoxAnswers boxes;
        AddPictures(chooserFiles);
        // A single message although both b and c are over the limit: the loop stops at the first
        // file that does not fit instead of warning once per file.
        EXPECT_EQ(boxes.shown, std::vector<std::string> {"Maximum of 400 pictures per group has been exceeded."});
    }
    // Read straight from the stored text, so the count written is exactly 400 and not 401.
    EXPECT_EQ(rawRead("Group1", "NumberOfPictures"), "400");
    EXPECT_EQ(storedDescs(1).back(), "a");

    // No group: said so, and the chooser never opens.
    open({});
    // Reset so that the check below shows the chooser was never shown.
    chooser.shownCount = 0;
    {
        MessageBoxAnswers boxes;
        AddPictures(chooserFiles);
        EXPECT_EQ(boxes.shown, std::vector<std::string> {"Create a new group before adding pictures."});
    }
    EXPECT_EQ(chooser.shownCount, 0);

    // The chooser cancelled: no prompt, nothing added.
    openHolidays();
    // Simulates the user closing the chooser without choosing; AddPictures must then neither
    // prompt nor store anything.
    chooser.onShow = [] { DialogCancelled = true; };
    prompt.shown.clear();
    AddPictures(chooserFiles);
    EXPECT_TRUE(prompt.shown.empty());
    // Still only Beach and Hills.
    EXPECT_EQ(storedDescs(1).size(), 2u);
}

TEST_F(PictureOperations, AFileWhosePathTheCatalogueCannotKeepIsNotAdded) {
    openHolidays();
    const fs::path folder = freshFolder("long");
    // Names of up to 255 bytes only: the path is made long by its folders.
    fs::path deep = folder;
    while (deep.string().size() < 260) deep /= std::string(60, 'f');
    fs::create_directories(deep);
    // A one-byte file is enough; the file is refused by its path before its contents matter.
    std::ofstream(deep / "far.bmp") << "x";
    chooserFiles.SetMask("*.*");
    // The lambda captures deep by reference, so reassigning deep further down points the second
    // AddPictures call at the accented folder without installing a new callback.
    chooser.onShow = [&] {
        chooserFiles.SetDirectory(deep.string());
        chooserFiles.SetSelected(0, true);
        DialogCancelled = false;
    };
    MessageBoxAnswers boxes;
    AddPictures(chooserFiles);
    // The path is refused before any description is asked for.
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(boxes.shown,
              std::vector<std::string> {"1 picture(s) not added: a picture's path may be at most 254 bytes long."});
    EXPECT_EQ(storedDescs(1).size(), 2u);

    // The limit counts bytes, as the message says: a path of fewer than 254 letters, many
    // of them two bytes long, is refused too.
    const fs::path accented = folder / [] {
        std::string name;
        for (int i = 0; i < 120; ++i) name += "\xC3\xA9";   // é
        return name;
    }();
    fs::create_directories(accented);
    std::ofstream(accented / "far.bmp") << "x";
    const std::string path = (accented / "far.bmp").string();
    // Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx; with
    // 120 two-byte letters the folder name is 240 bytes but 120 letters.
    const auto letters = std::count_if(path.begin(), path.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // These two guards make the case meaningful: fewer than 254 letters but more than 254 bytes,
    // so a refusal can only come from counting bytes.
    ASSERT_LT(letters, 254);
    ASSERT_GT(path.size(), 254u);
    deep = accented;
    // boxes is still alive; clearing it leaves only the second call's message.
    boxes.shown.clear();
    AddPictures(chooserFiles);
    EXPECT_EQ(boxes.shown,
              std::vector<std::string> {"1 picture(s) not added: a picture's path may be at most 254 bytes long."});
    EXPECT_EQ(storedDescs(1).size(), 2u);
}

TEST_F(PictureOperations, RemovePicturesKeepsTheRestInOrder) {
    open({{"Five", "1", numbered(5)}});
    selectGroupCaption("Five");
    // With picture 5 applied and four pictures cycled, the checks after removal show both reset:
    // AppliedPicture reads 1 and NumberCycled 0.
    CatalogueState.AppliedGroup = 1;
    CatalogueState.AppliedPicture = 5;
    CatalogueState.NumberCycled = 4;
    selectPictures({"Picture 2", "Picture 4"});
    // One queued answer, Yes, for the removal question.
    MessageBoxAnswers boxes {{true}};
    // The argument is the shift state, as ssShift and ssCtrl are passed in the file-deletion test
    // below; 0 means no modifier key is held.
    RemovePictures(0);
    EXPECT_EQ(boxes.questions, std::vector<std::string> {"Are you sure you want to remove the selected picture(s)?"});
    const std::vector<CataloguePicture> kept = storedPictures(1);
    ASSERT_EQ(kept.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The kept pictures are the old numbers 1, 3 and 5, renumbered to 1 to 3; since each
        // method equals its old number, path, description and method must all have moved together.
        const int old = std::array {1, 3, 5}[i];
        EXPECT_EQ(kept[i].path, "/p/" + std::to_string(old) + ".bmp");
        EXPECT_EQ(kept[i].desc, "Picture " + std::to_string(old));
        EXPECT_EQ(kept[i].method, old);
    }
    // The values above the new count stay in the key, unread.
    EXPECT_EQ(rawRead("Group1", "PictureDesc5"), "Picture 5");
    EXPECT_EQ(CatalogueState.AppliedPicture, 1);
    EXPECT_EQ(CatalogueState.NumberCycled, 0);
    EXPECT_EQ(captions(*form.PicturesList), (std::vector<std::string> {"Picture 1", "Picture 3", "Picture 5"}));
    ASSERT_NE(form.PicturesList->Selected(), nullptr);
    // After removal the first picture is selected.
    EXPECT_EQ(form.PicturesList->Selected()->Caption(), "Picture 1");
}

TEST_F(PictureOperations, RemovePicturesRefusesOrChangesNothing) {
    struct Case {
        const char* name;
        std::vector<CataloguePicture> pictures;
        std::vector<std::string> selected;
        // Sets Settings.DeletePictureConfirmation: whether the removal question is asked.
        bool confirmation;
        bool answer;
        std::vector<std::string> messages;
        // How many pictures group 1 still holds afterwards.
        std::size_t left;
    };
    // An empty group gives a message; no selection removes nothing silently; answering No keeps
    // both pictures; with confirmation off the selected picture goes without any box.
    const std::vector<Case> cases = {
        {"an empty group", {}, {}, true, true, {"No pictures to remove!"}, 0},
        {"nothing selected", numbered(2), {}, true, true, {}, 2},
        {"not confirmed", numbered(2), {"Picture 1"}, true, false,
         {"Are you sure you want to remove the selected picture(s)?"}, 2},
        {"no question asked", numbered(2), {"Picture 1"}, false, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{"Group", "1", c.pictures}});
        selectGroupCaption("Group");
        selectPictures(c.selected);
        Settings.DeletePictureConfirmation = c.confirmation;
        MessageBoxAnswers boxes {{c.answer}};
        RemovePictures(0);
        // boxes.shown holds questions as well as messages, which is why the "not confirmed" case
        // lists the question.
        EXPECT_EQ(boxes.shown, c.messages);
        EXPECT_EQ(storedPictures(1).size(), c.left);
    }
}

TEST_F(PictureOperations, RemovedPicturesFilesAreDeletedOnlyWhenAsked) {
    // The freedesktop.org trash layout: files sent to the trash land in Trash/files under
    // XDG_DATA_HOME.
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
    struct Case {
        const char* name;
        // The modifier keys passed to RemovePictures.
        std::uint8_t shift;
        bool pictureFileDelete;
        bool answer;          // to "deleted from the hard disk?"
        bool recycleBin;
        bool deleted;
    };
    // Read from the rows: when PictureFileDelete asks, the answer alone decides whatever keys are
    // held; when it does not ask, Shift+Delete deletes and Delete or Ctrl+Shift+Delete keeps the
    // file. SendToRecycleBin only chooses between the trash and deleting outright.
    const Case cases[] = {
        {"Delete alone", 0, false, false, true, false},
        {"Shift+Delete", ssShift, false, false, true, true},
        {"Ctrl+Shift+Delete", ssShift | ssCtrl, false, false, true, false},
        {"asked, Yes", 0, true, true, true, true},
        {"asked, No", 0, true, false, true, false},
        {"Shift+Delete, asked, No keeps the files", ssShift, true, false, true, false},
        {"Ctrl+Shift+Delete, asked, Yes", ssShift | ssCtrl, true, true, true, true},
        {"deleted at once without the trash", ssShift, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the trash between cases so that the trash check below sees only this case's
        // file.
        fs::remove_all(trash.parent_path());
        const fs::path folder = writeFiles("delete", {"gone.bmp", "kept.bmp"});
        open({{"Group", "1", {{(folder / "gone.bmp").string(), "Gone"}, {(folder / "kept.bmp").string(), "Kept"}}}});
        selectGroupCaption("Group");
        selectPictures({"Gone"});
        Settings.PictureFileDelete = c.pictureFileDelete;
        Settings.SendToRecycleBin = c.recycleBin;
        // First answer Yes to removing from the catalogue; the second answers the deletion
        // question when it is asked.
        MessageBoxAnswers boxes {{true, c.answer}};
        RemovePictures(c.shift);
        EXPECT_EQ(boxes.questions.size(), c.pictureFileDelete ? 2u : 1u);
        if (c.pictureFileDelete) {
            EXPECT_EQ(boxes.questions[1], "Do you want the selected picture(s) deleted from the hard disk?");
        }
        EXPECT_EQ(storedDescs(1), std::vector<std::string> {"Kept"});
        EXPECT_EQ(fs::exists(folder / "gone.bmp"), !c.deleted);
        // Deleted with the trash on, the file must be found in the trash, not only gone from its
        // folder.
        EXPECT_EQ(fs::exists(trash / "gone.bmp"), c.deleted && c.recycleBin);
        EXPECT_TRUE(fs::exists(folder / "kept.bmp"));
    }
}

TEST_F(PictureOperations, MovePicturesFillsTheDialogWithEveryGroup) {
    // Zoo, Apes and Mice in catalogue order; Zoo is group 1.
    open({{"Zoo", "1", numbered(2)}, {"Apes", "0", {}}, {"Mice", "1", {}}}, 1);
    selectGroupCaption("Zoo");
    selectPictures({"Picture 1"});
    std::vector<std::string> listed;
    std::vector<int> images;
    std::string preselected;
    // Captures the dialog's list at the moment it is shown, since the dialog is not inspected
    // afterwards.
    moveDialog.onShow = [&] {
        listed = captions(*moveGroups);
        for (int i = 0; i < moveGroups->Items().Count(); ++i) images.push_back(moveGroups->Items()[i]->ImageIndex());
        preselected = moveGroups->Selected() ? moveGroups->Selected()->Caption() : "<none>";
    };
    MovePictures();
    EXPECT_EQ(moveDialog.shownCount, 1);
    // Listed by caption in alphabetical order, not in catalogue order, the current group included.
    EXPECT_EQ(listed, (std::vector<std::string> {"Apes", "Mice", "Zoo"}));
    // Apes, the one group opened with "0" in its second field, is the only entry with image 1.
    EXPECT_EQ(images, (std::vector<int> {1, 0, 0}));
    // Preselected is Mice, neither the current group Zoo nor the first entry listed.
    EXPECT_EQ(preselected, "Mice");
    EXPECT_EQ(moveGroups->SelCount(), 1);

    // With no group selected (a Ctrl+click), the current group's pictures still move.
    form.GroupsList->ClearSelection();
    selectPictures({"Picture 1"});
    MovePictures();
    EXPECT_EQ(moveDialog.shownCount, 2);
    // The move dialog opened without any group selected, and the current group stayed group 1.
    EXPECT_EQ(CatalogueState.CurrentGroup, 1);

    // An empty group: said so, no dialog.
    selectGroupCaption("Mice");
    // Mice is third in catalogue order.
    CatalogueState.CurrentGroup = 3;
    form.PicturesList->Items().Add()->SetSelected(true);   // a stale item, as after another program's change
    MessageBoxAnswers boxes;
    MovePictures();
    EXPECT_EQ(boxes.shown, std::vector<std::string> {"No pictures to move!"});
    // Still two: the empty group stopped the move before the dialog.
    EXPECT_EQ(moveDialog.shownCount, 2);
}

TEST_F(PictureOperations, MoveAppendsToTheTargetAndLeavesTheSourceWithoutAQuestion) {
    struct Case {
        const char* name;
        std::vector<CataloguePicture> target;
        std::int32_t targetNumber;
        std::vector<std::string> messages;
        std::vector<std::string> leftInSource;
        std::vector<std::string> appended;
    };
    // Source holds First, Second, Stay and Third, with Stay never selected. A description already
    // in the target keeps that picture in the source with one message; a target of 399 takes only
    // First; a target already over the limit takes nothing; moving into the source's own group
    // changes nothing and says nothing.
    const std::vector<Case> cases = {
        {"into an empty group", {}, 2, {}, {"Stay"}, {"First", "Second", "Third"}},
        {"a description the target has, letter case ignored", {{"/t/s.bmp", "SECOND"}}, 2,
         {"A picture called Second already exists in that group."}, {"Second", "Stay"}, {"First", "Third"}},
        {"into a group of 399", numbered(399), 2, {"Maximum of 400 pictures per group has been exceeded!"},
         {"Second", "Stay", "Third"}, {"First"}},
        {"into a group holding more than the limit", numbered(450), 2,
         {"Maximum of 400 pictures per group has been exceeded!"}, {"First", "Second", "Stay", "Third"}, {}},
        {"into the same group", {}, 1, {}, {"First", "Second", "Stay", "Third"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = writeFiles("move", {"1.bmp", "2.bmp", "3.bmp", "4.bmp"});
        const std::vector<CataloguePicture> source {{(folder / "1.bmp").string(), "First", dmTile | dmFavourite},
                                                    {(folder / "2.bmp").string(), "Second", dmSharpen},
                                                    {(folder / "3.bmp").string(), "Stay", 0},
                                                    {(folder / "4.bmp").string(), "Third", dmStretch}};
        open({{"Source", "1", source}, {"Target", "1", c.target}});
        selectGroupCaption("Source");
        selectPictures({"First", "Second", "Third"});
        // Every question the settings can ask is on: a move asks none and deletes nothing.
        Settings.DeletePictureConfirmation = true;
        Settings.PictureFileDelete = true;
        // The target's count capped at MaxPicturesPerGroup; for the 450 case the size assertion
        // further down then expects the target read back with 400 pictures.
        const std::size_t before = std::min<std::size_t>(storedPictures(2).size(), MaxPicturesPerGroup);
        // Yes answers are queued in case a question is asked; boxes.shown matching messages that
        // hold no question shows none was asked.
        MessageBoxAnswers boxes {{true, true}};
        MoveSelectedPictures(c.targetNumber);
        EXPECT_EQ(boxes.shown, c.messages);
        // No file is deleted by a move, although PictureFileDelete is on.
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(fs::exists(folder / (std::to_string(k) + ".bmp")));
        EXPECT_EQ(storedDescs(1), c.leftInSource);
        std::vector<CataloguePicture> target = storedPictures(2);
        // Moving into the same group leaves nothing to check in a target.
        if (c.targetNumber == 1) continue;
        ASSERT_EQ(target.size(), before + c.appended.size());
        // Drops the pictures the target already had, leaving only the appended ones.
        target.erase(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(before));
        for (std::size_t i = 0; i < c.appended.size(); ++i) {
            // Pictures are appended in source order, and each must carry its source path and
            // method unchanged.
            const auto original = std::find_if(source.begin(), source.end(),
                                               [&](const CataloguePicture& p) { return p.desc == c.appended[i]; });
            EXPECT_EQ(target[i].desc, original->desc);
            EXPECT_EQ(target[i].path, original->path);
            EXPECT_EQ(target[i].method, original->method);
        }
        // The main window shows the target group with its last picture selected.
        EXPECT_EQ(CatalogueState.CurrentGroup, 2);
        ASSERT_NE(form.GroupsList->Selected(), nullptr);
        EXPECT_EQ(form.GroupsList->Selected()->Caption(), "Target");
        EXPECT_TRUE(GroupsListReady);
        // With nothing appended there is no picture to select.
        if (c.appended.empty()) continue;
        EXPECT_EQ(form.PicturesList->SelCount(), 1);
        EXPECT_EQ(form.PicturesList->Selected()->Caption(), c.appended.back());
        EXPECT_EQ(CatalogueState.AppliedGroup, 1);
        EXPECT_EQ(CatalogueState.NumberCycled, 0);
    }
}

TEST_F(PictureOperations, DroppedFilesAreAddedWithoutAQuestion) {
    struct Case {
        const char* path;
        bool added;
    };
    // .jpg in either letter case and .pcx are taken; .tiff, .jpeg and .txt are not. beach.emf
    // clashes with Beach regardless of letter case and is dropped silently rather than asked about
    // again.
    const Case cases[] = {
        {"/p/Sunset.jpg", true},
        {"/p/PHOTO.JPG", true},
        {"/p/\xC3\x84rger.pcx", true},
        {"/p/scan.tiff", false},
        {"/p/photo.jpeg", false},
        {"/p/notes.txt", false},
        {"/p/other/beach.emf", false},   // "beach" is listed as "Beach"
        {"/p/.bmp", true},               // too short a name to lose four characters: kept whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        openHolidays();
        // These two must be untouched by a drop, unlike AddPictures, which resets NumberCycled.
        CatalogueState.AppliedPicture = 2;
        CatalogueState.NumberCycled = 3;
        MessageBoxAnswers boxes;
        // True whether or not the file was added; only a full group makes it return false, as at
        // the end of this test.
        EXPECT_TRUE(AddDroppedFile(c.path));
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(prompt.shown.empty());
        const std::vector<CataloguePicture> stored = storedPictures(1);
        ASSERT_EQ(stored.size(), c.added ? 3u : 2u);
        EXPECT_EQ(CatalogueState.AppliedPicture, 2);
        EXPECT_EQ(CatalogueState.NumberCycled, 3);
        if (!c.added) continue;
        EXPECT_EQ(stored[2].path, c.path);
        // The description comes from the same rule the prompts propose, so "Sunset.jpg" is stored
        // as "Sunset".
        EXPECT_EQ(stored[2].desc, DefaultDescription(fs::path(c.path).filename().string()));
        EXPECT_FALSE(stored[2].desc.empty());
        // The new picture, third in the group, becomes the current one.
        EXPECT_EQ(CatalogueState.CurrentPicture, 3);
    }
    // A full group stops the drop.
    open({{"Full", "1", numbered(400)}});
    selectGroupCaption("Full");
    MessageBoxAnswers boxes;
    EXPECT_FALSE(AddDroppedFile("/p/one more.bmp"));
    EXPECT_EQ(boxes.shown, std::vector<std::string> {"Maximum of 400 pictures per group has been exceeded."});
    EXPECT_EQ(rawRead("Group1", "NumberOfPictures"), "400");
}

}  // namespace
}  // namespace parlune::test
