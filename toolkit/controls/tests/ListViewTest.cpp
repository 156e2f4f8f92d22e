// The list view as the catalogue lists rely on it: caption order with one collation,
// numbers that survive sorting, one notification per item whose state changed (those
// that lost it first), selection kept across a sort, the update bracket and the caption
// search.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "tests/support/GuiTestApplication.h"
#include "toolkit/controls/ListView.h"

namespace {

struct Notice {
    std::string caption;
    bool selected;
    bool focused;
    bool operator==(const Notice&) const = default;
};

// Bases are made before members: the application exists before the list.
struct WithApplication {
    // guiTestApplication runs in this base's constructor, before the list member is built, so the
    // widget never exists without an application.
    WithApplication() { guiTestApplication(); }
};

class ListViewTest : public ::testing::Test, private WithApplication {
protected:
    // Every test sorts by caption, and each OnChange must be a state change; a notice records the
    // item's state as the handler sees it, after the change.
    void SetUp() override {
        list.resize(200, 300);
        list.SetSortType(stText);
        list.OnChange = [this](TListItem* item, TItemChange change) {
            EXPECT_EQ(change, ctState);
            notices.push_back({item->Caption(), item->Selected(), item->Focused()});
        };
    }

    // Adding inside the bracket defers showing and sorting until EndUpdate, so the list sorts
    // once; Data numbers the items in fill order from 0, so for delta, Alpha, charlie, bravo,
    // alpha the number of Alpha is 1 and that of alpha is 4.
    void fill(const std::vector<std::string>& captions) {
        list.Items().BeginUpdate();
        std::int32_t number = 0;
        for (const std::string& caption : captions) {
            TListItem* item = list.Items().Add();
            item->SetCaption(caption);
            item->SetData(number++);
        }
        list.Items().EndUpdate();
    }

    // Items() order: sorted outside an update bracket, order of adding inside one.
    std::vector<std::string> captions() const {
        std::vector<std::string> shown;
        for (int i = 0; i < list.Items().Count(); ++i) shown.push_back(list.Items()[i]->Caption());
        return shown;
    }

    // Whole-caption search from position 0, position 0 included, without wrapping.
    TListItem* item(const std::string& caption) const { return list.FindCaption(0, caption, false, true, false); }

    TListView list;
    std::vector<Notice> notices;
};

TEST_F(ListViewTest, KeepsCaptionOrderIgnoringCaseAndEachItemKeepsItsNumber) {
    fill({"delta", "Alpha", "charlie", "bravo", "alpha"});
    // Captions equal but for letter case stand in a fixed order (capital first).
    EXPECT_EQ(captions(), (std::vector<std::string>{"Alpha", "alpha", "bravo", "charlie", "delta"}));
    // delta was filled first, so its number is 0 although it now stands last.
    EXPECT_EQ(item("delta")->Data(), 0);
    EXPECT_EQ(list.Items()[0]->Data(), 1);
    EXPECT_EQ(list.Items()[1]->Data(), 4);
    // Each item's Index is brought up to date by the sort.
    for (int i = 0; i < list.Items().Count(); ++i) EXPECT_EQ(list.Items()[i]->Index(), i);
    // The model shows the same order.
    EXPECT_EQ(list.model()->rowCount(), 5);
    EXPECT_EQ(list.model()->index(3, 0).data().toString(), QString("charlie"));
}

TEST_F(ListViewTest, AccentedCaptionsSortBesideTheirPlainLetters) {
    fill({"zebra", "\xC3\xA9t\xC3\xA9", "eagle", "fig"});   // "été"
    EXPECT_EQ(captions(), (std::vector<std::string>{"eagle", "\xC3\xA9t\xC3\xA9", "fig", "zebra"}));
}

TEST_F(ListViewTest, InsideTheUpdateBracketItemsAreNeitherShownNorSorted) {
    list.Items().BeginUpdate();
    list.Items().Add()->SetCaption("b");
    list.Items().Add()->SetCaption("a");
    // Inside the bracket the model shows no rows while Items() already holds both, unsorted.
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"b", "a"}));
    // The inner EndUpdate does not release the bracket while the outer one is open.
    list.Items().BeginUpdate();   // brackets nest
    list.Items().EndUpdate();
    EXPECT_EQ(list.model()->rowCount(), 0);
    list.Items().EndUpdate();
    EXPECT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(captions(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ListViewTest, AddingOutsideTheBracketSortsAtOnce) {
    fill({"b", "d"});
    TListItem* added = list.Items().Add();
    added->SetCaption("c");
    EXPECT_EQ(captions(), (std::vector<std::string>{"b", "c", "d"}));
    // The added item's Index follows the sort at once: c lands between b and d.
    EXPECT_EQ(added->Index(), 1);
}

TEST_F(ListViewTest, SingleSelectionMovesWithOneNoticePerItemTheLoserFirst) {
    fill({"a", "b", "c"});
    item("a")->SetSelected(true);
    item("a")->SetFocused(true);
    notices.clear();
    // As a click does: focus and selection together, in one step.
    list.selectionModel()->setCurrentIndex(list.model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(notices, (std::vector<Notice>{{"a", false, false}, {"c", true, true}}));
    EXPECT_EQ(list.Selected(), item("c"));
    EXPECT_EQ(list.ItemFocused(), item("c"));
    EXPECT_EQ(list.SelCount(), 1);

    notices.clear();
    // SetSelected changes only selection, so c keeps focus and b is not focused in its notice.
    item("b")->SetSelected(true);   // the program selecting: the old one goes
    EXPECT_EQ(notices, (std::vector<Notice>{{"c", false, true}, {"b", true, false}}));
}

TEST_F(ListViewTest, ARealClickNotifiesOncePerItem) {
    fill({"a", "b", "c"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QPoint onA = list.visualRect(list.model()->index(0, 0)).center();
    const QPoint onC = list.visualRect(list.model()->index(2, 0)).center();
    // The first click selects a; the notices are cleared so that only the second click's are
    // compared.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onA);
    notices.clear();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onC);
    EXPECT_EQ(notices, (std::vector<Notice>{{"a", false, false}, {"c", true, true}}));
}

TEST_F(ListViewTest, MultipleSelectionKeepsEarlierItemsAndReportsEachNewOne) {
    list.SetMultiSelect(true);
    fill({"a", "b", "c", "d"});
    item("b")->SetSelected(true);
    item("d")->SetSelected(true);
    EXPECT_EQ(list.SelCount(), 2);
    // Selected() gives b, which is both earlier in the list and selected first.
    EXPECT_EQ(list.Selected(), item("b"));
    notices.clear();
    list.ClearSelection();
    // Clearing sends one notice per item that lost selection, in list order.
    EXPECT_EQ(notices, (std::vector<Notice>{{"b", false, false}, {"d", false, false}}));
    EXPECT_EQ(list.Selected(), nullptr);
    notices.clear();
    // An item whose state does not change gets no notice.
    item("c")->SetSelected(false);   // no change, no notice
    EXPECT_TRUE(notices.empty());
}

TEST_F(ListViewTest, SelectionAndFocusSurviveASortWithoutNotices) {
    list.SetMultiSelect(true);
    fill({"b", "d", "f"});
    item("d")->SetSelected(true);
    item("f")->SetSelected(true);
    item("f")->SetFocused(true);
    notices.clear();
    // Renaming b to z sorts the list again; selection and focus follow their items, with no
    // notices.
    item("b")->SetCaption("z");   // sorts again: z goes last
    EXPECT_EQ(captions(), (std::vector<std::string>{"d", "f", "z"}));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(item("d")->Selected());
    EXPECT_TRUE(item("f")->Selected());
    EXPECT_FALSE(item("z")->Selected());
    EXPECT_EQ(list.ItemFocused(), item("f"));
    // After the sort rows 0 and 1 hold d and f, so the selection model follows the items too.
    EXPECT_TRUE(list.selectionModel()->isSelected(list.model()->index(0, 0)));
    EXPECT_TRUE(list.selectionModel()->isSelected(list.model()->index(1, 0)));
    EXPECT_FALSE(list.selectionModel()->isSelected(list.model()->index(2, 0)));
}

TEST_F(ListViewTest, ClearingTheListNotifiesNothingAndAHandlerMayClearIt) {
    fill({"a", "b"});
    item("a")->SetSelected(true);
    notices.clear();
    // Clear sends no notice even though a was selected.
    list.Items().Clear();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(list.Items().Count(), 0);
    EXPECT_EQ(list.Selected(), nullptr);

    // A handler that empties the list while notices are still owed stops them.
    fill({"a", "b"});
    item("a")->SetSelected(true);
    int calls = 0;
    // Selecting b is owed two notices, a losing and b gaining; the handler clears the list during
    // the first, so the second is never sent.
    list.OnChange = [&](TListItem*, TItemChange) {
        ++calls;
        list.Items().Clear();
    };
    item("b")->SetSelected(true);
    EXPECT_EQ(calls, 1);
}

TEST_F(ListViewTest, FindCaptionMatchesWholeCaptionsIgnoringCase) {
    fill({"Sunset", "sun", "Moon"});
    struct Case {
        int start;
        std::string value;
        bool partial, inclusive, wrap;
        const char* expected;   // nullptr: none
    };
    // Sorted, the list reads Moon, sun, Sunset; a partial search from 0 therefore meets sun before
    // Sunset.
    const Case cases[] = {
        {0, "SUNSET", false, true, false, "Sunset"},
        {0, "sun", false, true, false, "sun"},
        {0, "Su", false, true, false, nullptr},
        {0, "Su", true, true, false, "sun"},        // list order: Moon, sun, Sunset
        {2, "moon", false, true, false, nullptr},   // no wrapping
        {2, "moon", false, true, true, "Moon"},
        {1, "sun", false, false, false, nullptr},   // starts after position 1
        {0, "", false, true, false, nullptr},
    };
    // Whole "moon" from position 2 finds Moon only by wrapping; with inclusive false and start 1,
    // only Sunset is tried, which is not a whole match for sun; an empty value finds nothing.
    for (const Case& c : cases) {
        TListItem* found = list.FindCaption(c.start, c.value, c.partial, c.inclusive, c.wrap);
        if (c.expected)
            EXPECT_TRUE(found && found->Caption() == c.expected) << c.value;
        else
            EXPECT_EQ(found, nullptr) << c.value;
    }
}

TEST_F(ListViewTest, ColumnWidthIsKeptAsAskedAndNeverShownWiderThanTheList) {
    fill({"a"});
    list.SetColumnCaption("Picture Description");
    // The width asked for is reported back unchanged even when the header shows the section
    // narrower.
    list.SetColumnWidth(list.Width() - 5);
    EXPECT_EQ(list.ColumnWidth(), list.Width() - 5);
    EXPECT_LE(list.header()->sectionSize(0), list.viewport()->width());
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), QString("Picture Description"));
}

TEST_F(ListViewTest, DoubleClickAndHeaderClickReachTheirHandlers) {
    fill({"a"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    int doubleClicks = 0, headerClicks = 0;
    list.OnDblClick = [&] { ++doubleClicks; };
    // Counts only clicks on column 0.
    list.OnColumnClick = [&](int column) { headerClicks += column == 0; };
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualRect(list.model()->index(0, 0)).center());
    // A point 10 pixels in from the left of the header lies in section 0.
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, list.header()->height() / 2));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(headerClicks, 1);
}

TEST_F(ListViewTest, AHundredThousandItemsFillAndSort) {
    std::vector<std::string> many;
    // Captions are added from Picture 100000 down, so Picture 1 is added last, gets number 99999
    // and sorts first.
    for (int i = 100000; i > 0; --i) many.push_back("Picture " + std::to_string(i));
    fill(many);
    ASSERT_EQ(list.Items().Count(), 100000);
    EXPECT_EQ(list.Items()[0]->Caption(), "Picture 1");
    EXPECT_EQ(list.Items()[0]->Data(), 99999);
    EXPECT_EQ(list.model()->rowCount(), 100000);
}

// The caption editor open on the list, or nullptr.
QLineEdit* openEditor(const TListView& list) {
    // Only a visible line edit counts, so an editor that is present but hidden is not taken for an
    // open one.
    for (QLineEdit* line : list.viewport()->findChildren<QLineEdit*>())
        if (line->isVisible()) return line;
    return nullptr;
}

TEST_F(ListViewTest, CaptionsAreEditedInPlaceOnlyWhereTheListAllowsIt) {
    fill({"Apple", "Cherry", "Melon"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    std::vector<std::string> started;
    std::vector<std::pair<std::string, std::string>> edited;   // item's old caption, text
    int ended = 0;
    // Every attempt to edit is recorded, refused ones included; Melon is refused.
    list.OnEditing = [&](TListItem* edit, bool& allow) {
        started.push_back(edit->Caption());
        allow = edit->Caption() != "Melon";
    };
    list.OnEdited = [&](TListItem* edit, std::string& text) {
        edited.emplace_back(edit->Caption(), text);
        // Giving back the old caption leaves the item as it was.
        if (text == "no") text = edit->Caption();
    };
    list.OnEditingEnded = [&] { ++ended; };

    // Read-only (as made): F2 opens nothing.
    item("Cherry")->SetSelected(true);
    item("Cherry")->SetFocused(true);
    // While read-only, F2 does not even ask OnEditing.
    QTest::keyClick(list.viewport(), Qt::Key_F2);
    EXPECT_EQ(openEditor(list), nullptr);
    EXPECT_TRUE(started.empty());

    list.SetReadOnly(false);
    list.SetEditMaxLength(6);
    // F2 edits the focused item; Enter takes the text, cut to the limit, and the list sorts.
    QTest::keyClick(list.viewport(), Qt::Key_F2);
    QLineEdit* editor = openEditor(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(list.IsEditing());
    EXPECT_EQ(editor->text(), "Cherry");
    editor->selectAll();
    // With the limit of 6, only Banana reaches OnEdited; the item keeps number 1, the number it
    // had as Cherry.
    QTest::keyClicks(editor, "Banana split");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes through the event loop, hence the waiting check.
    QTRY_VERIFY(!list.IsEditing());
    EXPECT_EQ(edited, (std::vector<std::pair<std::string, std::string>> {{"Cherry", "Banana"}}));
    EXPECT_EQ(captions(), (std::vector<std::string> {"Apple", "Banana", "Melon"}));
    EXPECT_EQ(item("Banana")->Data(), 1);
    EXPECT_EQ(ended, 1);

    // The handler puts the old caption back; Escape takes nothing but still ends the edit.
    list.EditCaption(*item("Apple"));
    ASSERT_NE(openEditor(list), nullptr);
    openEditor(list)->setText("no");
    QTest::keyClick(openEditor(list), Qt::Key_Return);
    QTRY_VERIFY(!list.IsEditing());
    EXPECT_EQ(captions(), (std::vector<std::string> {"Apple", "Banana", "Melon"}));
    list.EditCaption(*item("Apple"));
    // Escape reaches neither OnEdited (edited stays at 2) nor the caption, but OnEditingEnded
    // still runs, making 3.
    QTest::keyClick(openEditor(list), Qt::Key_Escape);
    QTRY_VERIFY(!list.IsEditing());
    EXPECT_EQ(edited.size(), 2u);
    EXPECT_EQ(ended, 3);

    // An item the handler refuses opens no editor; a refill takes an open one away.
    list.EditCaption(*item("Melon"));
    EXPECT_FALSE(list.IsEditing());
    list.EditCaption(*item("Apple"));
    ASSERT_TRUE(list.IsEditing());
    // Clearing the list closes the open editor and counts as its end, making 4.
    list.Items().Clear();
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(ended, 4);
    // Cherry from F2, Apple twice from the edits by the program, then Melon refused and the Apple
    // cleared away.
    EXPECT_EQ(started, (std::vector<std::string> {"Cherry", "Apple", "Apple", "Melon", "Apple"}));
}

TEST_F(ListViewTest, KeysReachTheHandlerWithTheirModifiers) {
    fill({"a", "b"});
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    // (The modifier keys themselves arrive too.)
    list.OnKeyDown = [&](int key, Qt::KeyboardModifiers modifiers) {
        // Only Delete is recorded, since the modifier keys themselves also reach the handler.
        if (key == Qt::Key_Delete) keys.emplace_back(key, modifiers);
    };
    QTest::keyClick(list.viewport(), Qt::Key_Delete);
    QTest::keyClick(list.viewport(), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(list.viewport(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> expected {
        {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier}};
    EXPECT_EQ(keys, expected);
}

}  // namespace
