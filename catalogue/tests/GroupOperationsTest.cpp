// Group operations against the catalogue format, offscreen with scripted prompts: adding
// (duplicates ignoring case, the cut to 50 characters, cancel, the limit of 250 groups),
// removing with renumbering and the selection that follows, and folders dropped as new
// groups.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/GroupOperations.h"
#include "catalogue/PictureOperations.h"
#include "catalogue/Preview.h"
#include "catalogue/tests/CatalogueEditFixture.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

class GroupOperations : public CatalogueEditTest {};

// The groups are named "Group 1" to "Group n", each with "1" as its second field and no pictures.
std::vector<CatalogueGroup> namedGroups(int count) {
    std::vector<CatalogueGroup> groups;
    for (int n = 1; n <= count; ++n) groups.push_back({"Group " + std::to_string(n), "1", {}});
    return groups;
}

TEST_F(GroupOperations, AddGroupAsksUntilTheNameIsNewAndAppendsIt) {
    const std::string sixty(60, 'x');
    struct Case {
        const char* name;
        std::vector<CatalogueGroup> groups;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> messages;
        std::vector<std::string> expected;   // the stored names afterwards
    };
    // The name is cut to 50 characters before comparison, and names are compared without regard to
    // letter case, including non-ASCII letters such as "Ä" against "ä"; each refusal shows its
    // message and asks again, and with 250 groups the add is refused before anything is written.
    const std::vector<Case> cases = {
        {"a new name", namedGroups(1), {{"Birds"}}, {}, {"Group 1", "Birds"}},
        {"a name taken in another letter case is asked again, the text kept",
         {{"Apes", "1", {}}},
         {{"aPES"}, {std::nullopt}, {"Birds"}},
         {"A group with that name already exists", "A group with that name already exists"},
         {"Apes", "Birds"}},
        {"cancel changes nothing", namedGroups(2), {{"Birds", PromptButton::Cancel}}, {}, {"Group 1", "Group 2"}},
        {"a long name is stored with its first 50 characters", {}, {{sixty}}, {}, {std::string(50, 'x')}},
        {"a long name whose first 50 characters are taken is refused",
         {{std::string(50, 'x'), "1", {}}},
         {{sixty}, {"Short"}},
         {"A group with that name already exists"},
         {std::string(50, 'x'), "Short"}},
        {"non-ASCII letters compared without regard to case",
         {{"\xC3\x84pfel", "1", {}}},
         {{"\xC3\xA4PFEL"}, {"Birnen"}},
         {"A group with that name already exists"},
         {"\xC3\x84pfel", "Birnen"}},
        {"the 251st group is refused and nothing is written", namedGroups(250), {{"One more"}},
         {"There is a limit of 250 groups."}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.groups);
        // The applied numbers and the cycle count are set to odd values so the resets made by a
        // successful add can be seen.
        CatalogueState.AppliedGroup = CatalogueState.AppliedPicture = 5;
        CatalogueState.NumberCycled = 9;
        const TCatalogueState before = CatalogueState;
        prompt.answers.assign(c.answers.begin(), c.answers.end());
        prompt.shown.clear();
        MessageBoxAnswers boxes;
        AddGroup();
        // Every scripted answer must have been used, so the prompt was shown exactly as often as
        // the case expects.
        EXPECT_TRUE(prompt.answers.empty());
        EXPECT_EQ(boxes.shown, c.messages);
        ASSERT_FALSE(prompt.shown.empty());
        EXPECT_EQ(prompt.shown[0].caption, "New Group");
        EXPECT_EQ(prompt.shown[0].message, "Enter the name of the new group");
        EXPECT_EQ(prompt.shown[0].text, "");
        EXPECT_FALSE(prompt.shown[0].allButtons);
        // An add succeeded exactly when one more name is stored than before.
        const bool added = c.expected.size() == c.groups.size() + 1;
        // An empty expected list marks the refused case, the one at the limit of 250 groups.
        if (c.expected.empty()) {
            // Refused: the store and the counters are as they were.
            EXPECT_EQ(storedGroupNames().size(), c.groups.size());
            EXPECT_FALSE(sectionExists("Group251"));
            EXPECT_EQ(CatalogueState.NumberOfGroups, before.NumberOfGroups);
            EXPECT_EQ(CatalogueState.NumberCycled, 9);
            continue;
        }
        EXPECT_EQ(storedGroupNames(), c.expected);
        if (!added) {
            EXPECT_EQ(CatalogueState.NumberCycled, 9);
            EXPECT_EQ(CatalogueState.AppliedGroup, 5);
            continue;
        }
        const auto n = static_cast<std::int32_t>(c.expected.size());
        // The new group's section starts with no pictures and with GroupEnabled set to "1".
        EXPECT_EQ(rawRead(groupSection(n), "NumberOfPictures"), "0");
        EXPECT_EQ(rawRead(groupSection(n), "GroupEnabled"), "1");
        EXPECT_EQ(CatalogueState.NumberOfGroups, n);
        EXPECT_EQ(CatalogueState.CurrentGroup, n);
        EXPECT_EQ(CatalogueState.CurrentPicture, 1);
        EXPECT_EQ(CatalogueState.AppliedGroup, 1);
        EXPECT_EQ(CatalogueState.AppliedPicture, 1);
        EXPECT_EQ(CatalogueState.NumberCycled, 0);
        ASSERT_NE(form.GroupsList->Selected(), nullptr);
        EXPECT_EQ(form.GroupsList->Selected()->Caption(), c.expected.back());
        EXPECT_TRUE(GroupsListReady);
        // A second prompt after a refusal showed what was typed.
        if (c.messages.size() == 2) {
            EXPECT_EQ(prompt.shown[1].text, "aPES");
        }
    }
}

// One removal case: how many groups there are, which caption is removed, the names left in order,
// and the caption selected afterwards (empty when none).
struct Removal {
    const char* name;
    int groups;
    std::string removed;   // the caption selected in the groups list
    std::vector<std::string> remaining;
    std::string selectedAfter;
};

// After a removal, the group above the removed one is selected; removing the first selects the one
// below, and removing the only group leaves nothing selected and the current group at 0.
TEST_F(GroupOperations, RemoveGroupRenumbersEveryLaterGroup) {
    const Removal cases[] = {
        {"the second of four", 4, "Group 2", {"Group 1", "Group 3", "Group 4"}, "Group 1"},
        {"the first in caption order selects the one below", 3, "Group 1", {"Group 2", "Group 3"}, "Group 2"},
        {"the last", 3, "Group 3", {"Group 1", "Group 2"}, "Group 2"},
        {"the only group", 1, "Group 1", {}, ""},
    };
    for (const Removal& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CatalogueGroup> groups = namedGroups(c.groups);
        // Each group's pictures travel with it; its files are never touched.
        const fs::path files = writeFiles("remove-group", {"a.bmp", "b.bmp"});
        // Every group points at the same two files, with descriptions that carry the group's
        // original number, so moved groups can be checked.
        for (int n = 0; n < c.groups; ++n)
            groups[static_cast<std::size_t>(n)].pictures = {{(files / "a.bmp").string(), "A of " + std::to_string(n + 1)},
                                                            {(files / "b.bmp").string(), "B of " + std::to_string(n + 1)}};
        open(groups);
        selectGroupCaption(c.removed);
        MessageBoxAnswers boxes {{true}};
        RemoveGroup();
        EXPECT_EQ(boxes.questions, std::vector<std::string> {"Are you sure you want to remove the selected group?"});
        EXPECT_EQ(storedGroupNames(), c.remaining);
        EXPECT_EQ(rawRead("Group Details", "NumberOfGroups"), std::to_string(c.remaining.size()));
        // Later groups move down one number, so the highest-numbered section must be gone.
        EXPECT_FALSE(sectionExists(groupSection(c.groups)));
        for (std::size_t n = 1; n <= c.remaining.size(); ++n) {
            // substr(6) drops "Group " and keeps the original number, so the group now at 2 that
            // was Group 3 must still hold "A of 3" and "B of 3".
            const std::string suffix = " of " + c.remaining[n - 1].substr(6);
            EXPECT_EQ(storedDescs(static_cast<std::int32_t>(n)), (std::vector<std::string> {"A" + suffix, "B" + suffix}));
        }
        // Removing a group never deletes its picture files.
        EXPECT_TRUE(fs::exists(files / "a.bmp"));
        EXPECT_EQ(CatalogueState.NumberOfGroups, static_cast<std::int32_t>(c.remaining.size()));
        EXPECT_EQ(CatalogueState.AppliedGroup, 1);
        EXPECT_EQ(CatalogueState.NumberCycled, 0);
        EXPECT_EQ(captions(*form.GroupsList), c.remaining);
        if (c.selectedAfter.empty()) {
            EXPECT_EQ(form.GroupsList->Selected(), nullptr);
            EXPECT_EQ(form.PicturesList->Items().Count(), 0);
            EXPECT_EQ(CatalogueState.CurrentGroup, 0);
            continue;
        }
        ASSERT_NE(form.GroupsList->Selected(), nullptr);
        EXPECT_EQ(form.GroupsList->Selected()->Caption(), c.selectedAfter);
    }
}

TEST_F(GroupOperations, RemoveGroupAsksOnlyWhenSetAndAnythingButYesKeepsIt) {
    struct Case {
        bool confirmation;
        bool answer;
        bool removed;
    };
    // The question is asked only when DeleteGroupConfirmation is set, and a "no" keeps the group;
    // without the setting, the group is removed without asking.
    for (const Case c : {Case {true, false, false}, Case {true, true, true}, Case {false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.confirmation) + std::to_string(c.answer));
        open(namedGroups(2));
        Settings.DeleteGroupConfirmation = c.confirmation;
        selectGroupCaption("Group 1");
        MessageBoxAnswers boxes {{c.answer}};
        RemoveGroup();
        EXPECT_EQ(boxes.questions.size(), c.confirmation ? 1u : 0u);
        EXPECT_EQ(storedGroupNames().size(), c.removed ? 1u : 2u);
    }
    // Without a selected group nothing is asked or removed.
    open(namedGroups(2));
    // With no group selected, RemoveGroup asks nothing and removes nothing.
    form.GroupsList->ClearSelection();
    MessageBoxAnswers boxes;
    RemoveGroup();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(storedGroupNames().size(), 2u);
}

TEST_F(GroupOperations, ADroppedFolderBecomesAGroupOfItsPictures) {
    // The expected pictures show that .jpg in any letter case, .bmp and .gif are taken, while
    // .jpeg and .txt are not.
    const fs::path folder = writeFiles("Summer 2023 \xC3\x84gypten",
                                       {"beach.jpg", "Boat.JPG", "old.jpeg", "notes.txt", "sea.bmp", "\xC3\xB6l.gif"});
    open(namedGroups(1));
    // A "Cancel - All" given to an earlier add ends nothing here.
    CancelToAll = true;
    // Adding a dropped folder shows no message, no name prompt and no file chooser.
    MessageBoxAnswers boxes;
    EXPECT_TRUE(AddDroppedFolder(folder.string() + "/"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(chooser.shownCount, 0);
    EXPECT_EQ(storedGroupNames(), (std::vector<std::string> {"Group 1", "Summer 2023 \xC3\x84gypten"}));
    const std::vector<CataloguePicture> pictures = storedPictures(2);
    std::vector<std::string> descs, paths;
    for (const auto& picture : pictures) {
        descs.push_back(picture.desc);
        paths.push_back(picture.path);
        EXPECT_EQ(picture.method, 0);
    }
    // Descriptions are the file names without extensions, in byte order, so "Boat" comes before
    // "beach" and the UTF-8 "öl" comes last.
    EXPECT_EQ(descs, (std::vector<std::string> {"Boat", "beach", "sea", "\xC3\xB6l"}));
    EXPECT_EQ(paths[0], (folder / "Boat.JPG").string());
    EXPECT_EQ(CatalogueState.CurrentGroup, 2);
    // The drop leaves SkipPrompts set.
    EXPECT_TRUE(SkipPrompts);
    ASSERT_NE(form.GroupsList->Selected(), nullptr);
    EXPECT_EQ(form.GroupsList->Selected()->Caption(), "Summer 2023 \xC3\x84gypten");
    EXPECT_EQ(form.PicturesList->Items().Count(), 4);
}

TEST_F(GroupOperations, DroppedFoldersThatMakeNoGroup) {
    const fs::path empty = freshFolder("Empty");
    struct Case {
        const char* name;
        std::vector<CatalogueGroup> groups;
        std::string path;
        bool result;
        std::vector<std::string> messages;
        std::vector<std::string> namesAfter;
    };
    std::vector<CatalogueGroup> full = namedGroups(250);
    // A name that matches an existing group in another letter case, or a path with no last name
    // ("/" or "///"), returns true but adds nothing; trailing slashes are ignored; only the group
    // limit makes the call return false.
    const std::vector<Case> cases = {
        {"a folder named like a group, in another letter case", {{"EMPTY", "1", {}}}, empty.string(), true, {}, {"EMPTY"}},
        {"the root folder has no name", namedGroups(1), "/", true, {}, {"Group 1"}},
        {"separators only", namedGroups(1), "///", true, {}, {"Group 1"}},
        {"a folder without pictures makes an empty group", namedGroups(1), empty.string() + "//", true, {},
         {"Group 1", "Empty"}},
        {"the group limit stops the drop", full, empty.string(), false, {"There is a limit of 250 groups."}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.groups);
        MessageBoxAnswers boxes;
        EXPECT_EQ(AddDroppedFolder(c.path), c.result);
        EXPECT_EQ(boxes.shown, c.messages);
        if (!c.namesAfter.empty()) {
            EXPECT_EQ(storedGroupNames(), c.namesAfter);
        }
        // In the limit case, the count stays at the 250 groups it started with.
        EXPECT_EQ(CatalogueState.NumberOfGroups, static_cast<std::int32_t>(c.namesAfter.empty() ? 250 : c.namesAfter.size()));
    }
    // The name is the last path component, with a trailing '/' ignored; a path without a separator
    // is its own name.
    EXPECT_EQ(DroppedFolderName("/home/ann/Pictures/"), "Pictures");
    EXPECT_EQ(DroppedFolderName("relative"), "relative");
}

TEST_F(GroupOperations, APictureShownBeforeIsDrawnAgainInTheNewGroup) {
    // Unsetting DISPLAY and fixing PARLUNE_SCREEN at 1024x768 runs the preview offscreen with a
    // known screen size.
    unsetenv("DISPLAY");
    setenv("PARLUNE_SCREEN", "1024x768", 1);
    const fs::path folder = freshFolder("shown-again");
    writeBmp(folder / "sea.bmp", 64, 48);
    open({{"Old", "1", {{(folder / "sea.bmp").string(), "Sea"}}}});
    selectGroupCaption("Old");
    ShowPicture(1, 1);
    ASSERT_TRUE(form.WallPaperPicture->Visible());
    // A new group hides the preview; the same file added to it is shown again.
    prompt.answers = {{"New"}};
    // Adding group "New" hides the preview shown for group "Old".
    AddGroup();
    EXPECT_FALSE(form.WallPaperPicture->Visible());
    chooseFiles(folder);
    // One default prompt answer is given for the add, and SkipPrompts is cleared so that prompt is
    // actually asked.
    prompt.answers = {{}};
    SkipPrompts = false;
    AddPictures(chooserFiles);
    ASSERT_NE(form.PicturesList->Selected(), nullptr);
    // Showing the same file in the new group must draw it again, even though it was the file
    // previewed before.
    ShowPicture(1, 2);
    EXPECT_TRUE(form.WallPaperPicture->Visible());
    EXPECT_EQ(PreviewedFileName, (folder / "sea.bmp").string());
    unsetenv("PARLUNE_SCREEN");
}

}  // namespace
}  // namespace parlune::test
