// record_list_test.cpp -- the ring lists: order, removal during a walk, identity, the typed neighbours.
#include <gtest/gtest.h>

#include <vector>

#include "support/record_list.h"

namespace {

struct Item : TypedRecord<Item> {
    int value = 0;
};
struct Other : TypedRecord<Other> {};

// The new record is appended at the end of the list, with its fields zeroed, and is shared with
// the caller.
std::shared_ptr<Item> make(RecordList& list, int value) {
    auto item = createRecord<Item>(list);
    item->value = value;
    return item;
}

// Walks only the Item records, in list order, so it shows both the order and which records are
// still linked.
std::vector<int> contents(const RecordList& list) {
    std::vector<int> seen;
    forEachRecord<Item>(list, [&](Item& item) { seen.push_back(item.value); });
    return seen;
}

TEST(RecordList, EmptyListYieldsNothing) {
    RecordList list;
    EXPECT_TRUE(list.empty());
    RecordWalker walker = list.walk();
    EXPECT_FALSE(walker.hasNext());
}

TEST(RecordList, KeepsCreationOrderAndZeroedFields) {
    RecordList list;
    auto first = createRecord<Item>(list);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(first->list, &list);
    first->value = 1;
    make(list, 2);
    make(list, 3);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3}));
}

TEST(RecordList, RemovingEveryRecordDuringTheWalkVisitsEachOnce) {
    RecordList list;
    for (int i = 0; i < 5; ++i) make(list, i);
    std::vector<int> visited;
    forEachRecord<Item>(list, [&](Item& item) {
        visited.push_back(item.value);
        item.remove();
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0u);
}

TEST(RecordList, RemovingSomeKeepsTheOthersInOrder) {
    RecordList list;
    for (int i = 0; i < 6; ++i) make(list, i);
    std::vector<int> visited;
    forEachRecord<Item>(list, [&](Item& item) {
        visited.push_back(item.value);
        if (item.value % 2 == 1) item.remove();
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(contents(list), (std::vector<int>{0, 2, 4}));
}

// A removal at the walker's current position makes the next take return null once instead of
// skipping ahead, and a record removed further along is never handed out.
TEST(RecordList, RecordRemovedBeforeTheWalkerReachesItYieldsNoneOnce) {
    RecordList list;
    auto a = make(list, 1);
    auto b = make(list, 2);
    auto c = make(list, 3);
    auto d = make(list, 4);
    RecordWalker walker = list.walk();
    ASSERT_TRUE(walker.hasNext());
    EXPECT_EQ(walker.takeNext().get(), a.get());
    // The walker now stands on b's position; b is removed, and so is d further ahead.
    b->remove();
    d->remove();
    ASSERT_TRUE(walker.hasNext());
    EXPECT_EQ(walker.takeNext(), nullptr);
    ASSERT_TRUE(walker.hasNext());
    EXPECT_EQ(walker.takeNext().get(), c.get());
    EXPECT_FALSE(walker.hasNext());
}

// Removal matches the record object, not its contents, so the equal twin leaves a untouched, and a
// second remove neither unlinks anything nor changes the size.
TEST(RecordList, RemoveIsByIdentityAndHarmlessTwice) {
    RecordList list;
    auto a = make(list, 7);
    auto twin = make(list, 7);  // equal contents, another record
    twin->remove();
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.head()->next->record.get(), a.get());
    twin->remove();
    EXPECT_EQ(list.size(), 1u);
    // A removed record keeps its fields and its list while someone holds it.
    EXPECT_EQ(twin->value, 7);
    EXPECT_EQ(twin->list, &list);
}

TEST(RecordList, TypedNeighboursStopAtTheEnds) {
    RecordList list;
    auto a = make(list, 1);
    auto b = make(list, 2);
    auto c = make(list, 3);
    EXPECT_EQ(a->next().get(), b.get());
    EXPECT_EQ(c->previous().get(), b.get());
    EXPECT_EQ(c->next(), nullptr);
    EXPECT_EQ(a->previous(), nullptr);
}

TEST(RecordList, InsertBeforeAndAfterMoveTheRecord) {
    RecordList list;
    auto a = make(list, 1);
    auto b = make(list, 2);
    auto c = make(list, 3);
    // Moves c from the end to the front; the next call moves it back after b, and then a is moved
    // past b.
    c->insertBefore(*a);
    EXPECT_EQ(contents(list), (std::vector<int>{3, 1, 2}));
    c->insertAfter(*b);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3}));
    a->insertAfter(*b);
    EXPECT_EQ(contents(list), (std::vector<int>{2, 1, 3}));
}

// In the first case, once 3 is gone, record 2's old neighbours are stale; removing 2 again must
// leave 1 and 4 linked and the size unchanged.
TEST(RecordList, RemovingARecordAgainAfterItsNeighboursMovedChangesNothing) {
    // Records 1 2 3 4 are removed in the order given; the last removal repeats an earlier one after a
    // neighbour of that record has gone too, so its old position names a stale neighbour.
    struct Case {
        std::vector<int> removals;
        std::vector<int> left;
    } cases[] = {
        {{2, 3, 2}, {1, 4}}, {{3, 2, 3}, {1, 4}}, {{2, 1, 2}, {3, 4}},
        {{2, 4, 3, 2}, {1}}, {{2, 2}, {1, 3, 4}}, {{1, 2, 1}, {3, 4}},
    };
    for (const Case& c : cases) {
        RecordList list;
        std::vector<std::shared_ptr<Item>> items;
        for (int value = 1; value <= 4; ++value) items.push_back(make(list, value));
        for (int value : c.removals) items[static_cast<std::size_t>(value - 1)]->remove();
        EXPECT_EQ(contents(list), c.left) << "after removing " << ::testing::PrintToString(c.removals);
        EXPECT_EQ(list.size(), c.left.size()) << "after removing " << ::testing::PrintToString(c.removals);
        // Appending after the removals shows the ring's end link survived them.
        make(list, 9);  // the ring still takes records at its end
        std::vector<int> grown = c.left;
        grown.push_back(9);
        EXPECT_EQ(contents(list), grown) << "after removing " << ::testing::PrintToString(c.removals);
    }
}

// Once the caller's copy is dropped, the list is the only owner, so removal during the walk
// releases the record.
TEST(RecordList, RemovedRecordIsReleasedWhenNobodyHoldsIt) {
    RecordList list;
    std::weak_ptr<Item> watch;
    {
        auto item = make(list, 1);
        watch = item;
    }
    ASSERT_FALSE(watch.expired());  // the list holds it
    forEachRecord<Item>(list, [](Item& item) { item.remove(); });
    EXPECT_TRUE(watch.expired());
}

TEST(RecordList, DestroyingTheListReleasesEveryRecord) {
    std::weak_ptr<Item> watch;
    {
        RecordList list;
        watch = make(list, 1);
        make(list, 2);
    }
    EXPECT_TRUE(watch.expired());
}

// The typed neighbours look only at the adjacent record and return null when it is of another
// type, rather than searching further for an Item.
TEST(RecordList, NextOfAnotherTypeIsNone) {
    RecordList list;
    auto item = make(list, 1);
    auto other = createRecord<Other>(list);
    EXPECT_EQ(item->next(), nullptr);
    EXPECT_EQ(other->previous(), nullptr);
}

}  // namespace
