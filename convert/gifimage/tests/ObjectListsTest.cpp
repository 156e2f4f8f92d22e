// The object lists: which objects an owned list frees, in which order, and never twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/gifimage/ObjectLists.h"

namespace {

// Tests TQKOwnedObjectList and TQKObjectList with objects whose destructors record themselves, so
// each freeing shows up in a shared log in the order it happened. The owned list frees what it
// holds when it is destroyed or cleared, and skips nil slots. FreeItem leaves a nil behind, so the
// same object is not freed twice. Delete and ClearReferences drop entries without freeing them. A
// bad index throws EListError, and an object being freed already finds its own slot nil.
struct Tracked {
    Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    // Appends on destruction, so the log order is the freeing order; the log must outlive every
    // Tracked.
    ~Tracked() { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

// An owned list whose own destruction is logged after its items'.
struct LoggedList : TQKOwnedObjectList<Tracked> {
    explicit LoggedList(std::vector<std::string>& log) : log(log) {}
    ~LoggedList() override {
        // Clearing here frees the items before "list" is logged, because the base destructor runs
        // only after this body.
        Clear();
        log.push_back("list");
    }
    std::vector<std::string>& log;
};

TEST(ObjectLists, DestroyingAnOwnedListFreesItsObjectsInIndexOrderThenTheList) {
    std::vector<std::string> log;
    {
        LoggedList list(log);
        list.Add(new Tracked(log, "a"));
        list.Add(new Tracked(log, "b"));
        list.Add(new Tracked(log, "c"));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "list"}));
}

TEST(ObjectLists, NilSlotsArePassedOverAndAnEmptyListFreesNothing) {
    std::vector<std::string> log;
    {
        TQKOwnedObjectList<Tracked> list;
        // Add keeps nullptr as a slot, which the destructor must step over.
        list.Add(nullptr);
        list.Add(new Tracked(log, "b"));
        list.Add(nullptr);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    log.clear();
    { TQKOwnedObjectList<Tracked> empty; }
    EXPECT_TRUE(log.empty());
}

TEST(ObjectLists, FreeItemLeavesNilSoClearAndTheDestructorDoNotFreeAgain) {
    std::vector<std::string> log;
    {
        TQKOwnedObjectList<Tracked> list;
        list.Add(new Tracked(log, "a"));
        list.Add(new Tracked(log, "b"));
        list.FreeItem(0);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.GetItem(0), nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"a"}));
        // The slot has been nil since the previous call, so this must not free "a" again.
        list.FreeItem(0);  // nil: nothing to free
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(ObjectLists, ItemsTakenOutOrClearedAsReferencesAreNotFreed) {
    std::vector<std::string> log;
    // These live on the stack, so the list must never delete them.
    Tracked kept(log, "kept");
    Tracked alsoKept(log, "also kept");
    {
        TQKOwnedObjectList<Tracked> list;
        list.Add(&kept);
        list.Add(&alsoKept);
        list.Delete(0);
        list.ClearReferences();
    }
    EXPECT_TRUE(log.empty());
}

TEST(ObjectLists, AnIndexOutsideTheListRaisesTheListIndexError) {
    TQKObjectList<int> list;
    int value = 3;
    list.Add(&value);
    for (int index : {-1, 1, 100}) {
        try {
            list.GetItem(index);
            FAIL() << index;
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    EXPECT_THROW(list.FreeItem(5), EListError);
    EXPECT_EQ(list.GetItem(0), &value);
}

TEST(ObjectLists, AnObjectWhoseDestructorReadsTheListFindsItsSlotEmpty) {
    struct Reader {
        TQKOwnedObjectList<Reader>* list = nullptr;
        int slot = 0;
        std::vector<Reader*>* seen = nullptr;
        // Reading its own slot while it is being destroyed shows that the list empties the slot
        // before deleting the object.
        ~Reader() { seen->push_back(list->GetItem(slot)); }
    };
    std::vector<Reader*> seen;
    {
        TQKOwnedObjectList<Reader> list;
        for (int i = 0; i < 2; ++i) list.Add(new Reader{&list, i, &seen});
    }
    EXPECT_EQ(seen, (std::vector<Reader*>{nullptr, nullptr}));
}

}  // namespace
