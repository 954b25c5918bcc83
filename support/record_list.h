// record_list.h -- the ring lists that hold every game record, and the walker that survives removal.
#pragma once

#include <cstddef>
#include <memory>

class ListedRecord;

// One position of a list's ring. The head position holds no record and marks both ends.
// A position that has been unlinked keeps its own next and previous, so a walker standing on
// it can still move on.
struct RecordPosition {
    std::shared_ptr<ListedRecord> record;
    std::shared_ptr<RecordPosition> next;
    std::weak_ptr<RecordPosition> previous;
};

// Walks a list from its first position; hands out the record it stands on only after moving on,
// so the caller may remove the record it has just received.
class RecordWalker {
public:
    RecordWalker(std::shared_ptr<RecordPosition> head, std::shared_ptr<RecordPosition> start)
        : head_(std::move(head)), position_(std::move(start)) {}
    bool hasNext() const { return position_ != head_; }
    // The record of the position stood on (none if it was removed), after moving to the next position.
    std::shared_ptr<ListedRecord> takeNext();

private:
    std::shared_ptr<RecordPosition> head_;
    std::shared_ptr<RecordPosition> position_;
};

// An ordered list of one record type: records enter at the end, so the order is creation order.
class RecordList {
public:
    RecordList();
    ~RecordList();
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    RecordWalker walk() const { return RecordWalker(head_, head_->next); }
    bool empty() const { return head_->next == head_; }
    std::size_t size() const;
    const std::shared_ptr<RecordPosition>& head() const { return head_; }

    // Ring surgery used by the records' own operations. Positions are taken by value: a caller may
    // pass a neighbour's next, which the insertion itself rewires.
    std::shared_ptr<RecordPosition> append(std::shared_ptr<ListedRecord> record);
    std::shared_ptr<RecordPosition> insertBefore(std::shared_ptr<RecordPosition> position,
                                                 std::shared_ptr<ListedRecord> record);
    std::shared_ptr<RecordPosition> insertAfter(const std::shared_ptr<RecordPosition>& position,
                                                std::shared_ptr<ListedRecord> record);
    // The first position holding this very record, or none.
    std::shared_ptr<RecordPosition> find(const ListedRecord* record) const;
    static void unlink(RecordPosition& position);

private:
    std::shared_ptr<RecordPosition> head_;
};

// The base of every game record: which list it belongs to and where it stands there.
class ListedRecord : public std::enable_shared_from_this<ListedRecord> {
public:
    virtual ~ListedRecord() = default;

    RecordList* list = nullptr;
    // Keeps naming the old position after the record has been removed.
    std::shared_ptr<RecordPosition> link;

    // Appends the record to the list; creation is the only caller.
    virtual void add(RecordList& into);
    // Takes the record out and puts it back directly before / after another record of its list.
    virtual void insertBefore(ListedRecord& other);
    virtual void insertAfter(ListedRecord& other);
    // Takes the record out of its list (found by identity); does nothing if it is not there.
    virtual void remove();

protected:
    // The record at the position after (or before) link, if that is not the head.
    std::shared_ptr<ListedRecord> neighbour(bool after) const;
};

// Adds the typed next and previous that every record type has.
template <class T>
class TypedRecord : public ListedRecord {
public:
    std::shared_ptr<T> next() const { return std::dynamic_pointer_cast<T>(neighbour(true)); }
    std::shared_ptr<T> previous() const { return std::dynamic_pointer_cast<T>(neighbour(false)); }
};

// Creating a record: every field zero (the types' member initialisers), then added to its list.
template <class T>
std::shared_ptr<T> createRecord(RecordList& list) {
    auto record = std::make_shared<T>();
    record->add(list);
    return record;
}

// The game's way of walking a list: skip removed positions, work on each record, which may remove it.
template <class T, class Visit>
void forEachRecord(const RecordList& list, Visit visit) {
    RecordWalker walker = list.walk();
    while (walker.hasNext()) {
        std::shared_ptr<ListedRecord> record = walker.takeNext();
        if (!record) continue;
        visit(static_cast<T&>(*record));
    }
}
