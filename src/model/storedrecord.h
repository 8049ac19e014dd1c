#pragma once

#include <memory>
#include <utility>

class StoredRecord;

// Whoever tracks a record's changes (the store context) implements this.
class RecordObserver
{
public:
    virtual ~RecordObserver() = default;
    virtual void recordChanged(StoredRecord *record) = 0;
};

// Base of the four stored record types. A record is one live object per
// stored row; its setters go through assign(), which ignores writes to a
// deleted record and tells the owning context about every change.
class StoredRecord
{
public:
    virtual ~StoredRecord() = default;
    StoredRecord() = default;
    StoredRecord(const StoredRecord &) = delete;
    StoredRecord &operator=(const StoredRecord &) = delete;

    bool isDeleted() const { return m_deleted; }
    bool isInserted() const { return m_observer != nullptr; }

protected:
    template <typename T, typename U> void assign(T &field, U &&value)
    {
        if (m_deleted)
            return;
        field = std::forward<U>(value);
        if (m_observer)
            m_observer->recordChanged(this);
    }

private:
    friend class StoreContext;
    RecordObserver *m_observer = nullptr;
    bool m_deleted = false;
};
