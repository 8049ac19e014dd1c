#pragma once

#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/garmentsnapshot.h"
#include "model/proposaldraft.h"

#include <QString>
#include <QUuid>
#include <optional>

class ChatConversation;
class ImageStore;
class StoreContext;

// What a card action came to.
struct CardActionResult
{
    // The sentence to show where the card is; none when it worked (or
    // there was nothing to do).
    std::optional<QString> failure;
    // addProposal: the piece that now stands for the proposal.
    GarmentPtr piece;
    bool ok() const { return !failure; }
};

// What the buttons on the chat's cards do to the closet. Each action
// rewrites its card in place, saves and reloads the conversation. `message`
// is the message the card was drawn in; without it, the message holding this
// very card (or else the first holding its id) is taken. An action whose
// save fails takes its change back and tells why in one sentence.
class CardActions
{
public:
    CardActions(StoreContext &context, ChatConversation &conversation, const ImageStore &images);

    static QString saveFailedText();
    static QString undoLaterFirstText();
    static QString alreadyAddedText();

    // The closet piece with this id (a photo inbox draft is never found).
    GarmentPtr garment(const QUuid &id) const;

    CardActionResult addProposal(const ProposalDraft &draft, GarmentPtr fromForm, const QUuid &message);
    CardActionResult updateProposal(const ProposalDraft &draft, const QUuid &message);
    CardActionResult undo(const ChatCard &card, const QUuid &message);
    CardActionResult resolveRemoval(const ChatCard &card, bool remove, const QUuid &message);

private:
    // Where a card action acts: the message and the card's position in it.
    struct CardPlace
    {
        ChatMessagePtr message;
        qsizetype index = -1;
        qsizetype messageIndex = -1;
    };
    std::optional<CardPlace> placeOf(const ChatCard &card, const QUuid &message) const;
    // The card as stored at `place` (or as given, when no message holds it)
    // while `isOpen` says it still waits for its action; none otherwise.
    template <typename Payload, typename IsOpen>
    std::optional<Payload> openCard(const ChatCard &card, const std::optional<CardPlace> &place,
                                    IsOpen isOpen) const;
    // Whether a done card after `place` still holds a change to the piece.
    bool laterChangeInPlace(const ChatCard::Done &change, const std::optional<CardPlace> &place) const;

    StoreContext &m_context;
    ChatConversation &m_conversation;
    const ImageStore &m_images;
};
