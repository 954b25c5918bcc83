// record_list.cpp -- ring insertion, unlinking and the walk of the record lists.
#include "support/record_list.h"

// The record is read before the walker moves, so a caller may remove that record at once.
// Unlinking leaves the position's next pointer intact, so the walker still advances from a removed
// position. Unlinking also resets that position's record, so a removed position hands out null,
// which forEachRecord skips.
std::shared_ptr<ListedRecord> RecordWalker::takeNext() {
    std::shared_ptr<ListedRecord> record = position_->record;
    position_ = position_->next;
    return record;
}

// An empty ring is the head pointing at itself both ways. Because next is an owning pointer, the
// head owns itself from here on, and only the destructor breaks that cycle.
RecordList::RecordList() : head_(std::make_shared<RecordPosition>()) {
    head_->next = head_;
    head_->previous = head_;
}

RecordList::~RecordList() {
    // The ring owns itself through next; break it so every position and record is released.
    std::shared_ptr<RecordPosition> position = head_->next;
    // Clearing the head's forward link first breaks the self-ownership, so head_ can be released
    // when the member is destroyed. The loop then stops on reaching the head or a null link.
    head_->next.reset();
    while (position && position != head_) {
        std::shared_ptr<RecordPosition> following = position->next;
        position->record.reset();
        position->next.reset();
        position = following;
    }
}

std::size_t RecordList::size() const {
    std::size_t count = 0;
    // The count is not stored, so each call walks the whole ring: linear in the number of records,
    // and 0 for an empty list.
    for (auto p = head_->next; p != head_; p = p->next) ++count;
    return count;
}

std::shared_ptr<RecordPosition> RecordList::append(std::shared_ptr<ListedRecord> record) {
    return insertBefore(head_, std::move(record));
}

std::shared_ptr<RecordPosition> RecordList::insertBefore(std::shared_ptr<RecordPosition> position,
                                                         std::shared_ptr<ListedRecord> record) {
    auto before = position->previous.lock();
    auto fresh = std::make_shared<RecordPosition>();
    fresh->record = std::move(record);
    fresh->next = position;
    fresh->previous = before;
    before->next = fresh;
    position->previous = fresh;
    return fresh;
}

std::shared_ptr<RecordPosition> RecordList::insertAfter(const std::shared_ptr<RecordPosition>& position,
                                                        std::shared_ptr<ListedRecord> record) {
    return insertBefore(position->next, std::move(record));
}

// The search is linear and compares addresses, not contents. The head is never examined, and an
// unlinked position cannot be reached from the ring.
std::shared_ptr<RecordPosition> RecordList::find(const ListedRecord* record) const {
    for (auto p = head_->next; p != head_; p = p->next) {
        if (p->record.get() == record) return p;
    }
    return nullptr;
}

// Only the neighbours are rewired. The position keeps its own next and previous, so a walker or a
// record's link standing on it can still move on. Resetting its record drops the list's hold on
// the record.
void RecordList::unlink(RecordPosition& position) {
    auto before = position.previous.lock();
    auto after = position.next;
    position.record.reset();
    after->previous = before;
    before->next = after;
}

// The link keeps the new position alive and lets neighbour() start from it without a search.
void ListedRecord::add(RecordList& into) {
    list = &into;
    link = into.append(shared_from_this());
}

// The extra hold is needed because remove() drops the list's reference. If other cannot be found
// afterwards, including when other is this very record, the record stays out of the list, with
// list still set and link naming the old position.
void ListedRecord::insertBefore(ListedRecord& other) {
    if (!list) return;
    auto keepAlive = shared_from_this();
    remove();
    auto at = list->find(&other);
    if (at) link = list->insertBefore(at, keepAlive);
}

void ListedRecord::insertAfter(ListedRecord& other) {
    if (!list) return;
    auto keepAlive = shared_from_this();
    remove();
    auto at = list->find(&other);
    if (at) link = list->insertAfter(at, keepAlive);
}

// Neither list nor link is cleared, so a later insertBefore/insertAfter can put the record back
// into the same list.
void ListedRecord::remove() {
    if (!list) return;
    auto position = list->find(this);
    if (!position) return;
    auto keepAlive = shared_from_this();  // the list's hold may be the last one
    RecordList::unlink(*position);
}

// The previous pointer is weak, so locking it can fail once that position has been freed; that
// case, and reaching the head, both give null. After remove(), link still names the old position,
// so the answer comes from its stale neighbours.
std::shared_ptr<ListedRecord> ListedRecord::neighbour(bool after) const {
    if (!list || !link) return nullptr;
    std::shared_ptr<RecordPosition> position = after ? link->next : link->previous.lock();
    if (!position || position == list->head()) return nullptr;
    return position->record;
}
