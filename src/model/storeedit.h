#pragma once

#include "model/chatmessage.h"
#include "model/garment.h"

#include <QByteArray>
#include <memory>
#include <vector>

class StoreContext;

// One user-visible change made of several record writes (a piece changed and
// the card that can undo it), saved together or taken back together: when
// the save fails, every record the edit touched is put back as it was before
// the edit, so the screens never show a change the store does not hold. Other
// pending changes of the context are left as they are.
//
// Tell the edit about each record before changing it, then save().
class StoreEdit
{
public:
    explicit StoreEdit(StoreContext &context) : m_context(context) {}

    // Before the piece's fields change.
    void changing(const GarmentPtr &piece);
    // Before the message's cards change (only its cards are taken back).
    void changing(const ChatMessagePtr &message);
    // After a new piece was inserted.
    void inserted(const GarmentPtr &piece);
    // After a piece was removed.
    void removed(const GarmentPtr &piece);

    // Saves the context. On failure, takes back what the edit did, in
    // reverse order, and answers false.
    bool save();

private:
    struct Step
    {
        enum class Kind { Changed, CardsChanged, Inserted, Removed } kind;
        GarmentPtr piece;
        ChatMessagePtr message;
        Garment::Row pieceBefore;
        QByteArray cardsBefore;
    };
    void takeBack();

    StoreContext &m_context;
    std::vector<Step> m_steps;
};
