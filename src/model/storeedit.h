#pragma once

#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/storecontext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

// One user-visible change made of several record writes (a piece changed and
// the card that can undo it), saved together or taken back together: when
// the save fails, every record the edit touched is put back as it was before
// the edit, so the screens never show a change the store does not hold. Other
// pending changes of the context are left as they are.
//
// Tell the edit about each record before changing it, then save(). A photo
// whose record the edit removes goes only after the save worked, and only
// when no record names it any more.
class StoreEdit
{
public:
    explicit StoreEdit(StoreContext &context) : m_context(context) {}
    // An edit given up before its save is taken back.
    ~StoreEdit() { takeBack(); }
    StoreEdit(const StoreEdit &) = delete;
    StoreEdit &operator=(const StoreEdit &) = delete;

    // Before the piece's fields change.
    void changing(const GarmentPtr &piece);
    // Before the message's cards change (only its cards are taken back).
    void changing(const ChatMessagePtr &message);
    // Inserts the record and remembers it; false when the context refused it.
    template <typename T> bool insert(const std::shared_ptr<T> &record);
    // Removes the record and remembers it.
    void remove(const std::shared_ptr<StoredRecord> &record);
    // The photo no longer named by a record this edit removes or changes:
    // deleted from `images` once the save worked, unless a record still names it.
    void photoMayGo(const ImageStore &images, const std::optional<QString> &name);

    // Saves the context. On failure, takes back what the edit did, in
    // reverse order, leaves every photo, and answers false.
    bool save();
    // Takes back what the edit did so far, without saving.
    void takeBack();

private:
    // Noted by insert() and remove() once the context did the change.
    void inserted(const std::shared_ptr<StoredRecord> &record);
    void removed(const std::shared_ptr<StoredRecord> &record);
    void forgetSteps();
    // The noted photos no live record names any more.
    QStringList photosGone() const;

    // Small, as an edit of a whole closet notes a step per record: what was
    // there before a change is kept aside, at `before` in its own list.
    struct Step
    {
        enum class Kind { Changed, CardsChanged, Inserted, Removed } kind;
        std::shared_ptr<StoredRecord> record;
        std::size_t before = 0;
    };

    StoreContext &m_context;
    std::vector<Step> m_steps;
    std::vector<Garment::Row> m_rowsBefore;
    std::vector<QByteArray> m_cardsBefore;
    // The pieces and messages a step already holds, so noting many records
    // costs a lookup each rather than a pass over the steps.
    std::unordered_set<const Garment *> m_notedPieces;
    std::unordered_set<const ChatMessage *> m_notedMessages;
    std::optional<ImageStore> m_images;
    // In the order noted; a name may repeat.
    QStringList m_photos;
};

template <typename T> bool StoreEdit::insert(const std::shared_ptr<T> &record)
{
    // A record already in the context is no insert of this edit's.
    if (!record || record->isInserted() || !m_context.insert(record))
        return false;
    inserted(record);
    return true;
}
