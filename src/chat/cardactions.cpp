#include "chat/cardactions.h"

#include "base/clock.h"
#include "chat/chatconversation.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/closetchanges.h"
#include "model/closetlists.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "model/storeedit.h"

namespace {

QString additionText(const Garment &piece)
{
    QString text = QStringLiteral("Added ") + piece.name();
    if (!piece.brand().isEmpty())
        text += QStringLiteral(" \u00b7 ") + piece.brand();
    return text;
}

qsizetype indexOfCard(const QList<ChatCard> &cards, const QString &id)
{
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cards.at(i).id() == id)
            return i;
    return -1;
}

} // namespace

CardActions::CardActions(StoreContext &context, ChatConversation &conversation, const ImageStore &images)
    : m_context(context), m_conversation(conversation), m_images(images)
{}

QString CardActions::saveFailedText()
{
    return QStringLiteral("Couldn't save that. Try again.");
}

QString CardActions::undoLaterFirstText()
{
    return QStringLiteral("Undo the later change to this piece first.");
}

QString CardActions::alreadyAddedText()
{
    return QStringLiteral("It's already in your closet.");
}

GarmentPtr CardActions::garment(const QUuid &id) const
{
    const GarmentPtr piece = m_context.garment(id);
    if (!piece || piece->isDeleted() || isDraftStatus(piece->statusRaw()))
        return nullptr;
    return piece;
}

std::optional<CardActions::CardPlace> CardActions::placeOf(const ChatCard &card, const QUuid &message) const
{
    const QList<ChatMessagePtr> &messages = m_conversation.messages();
    const QString id = card.id();
    if (!message.isNull()) {
        for (qsizetype m = 0; m < messages.size(); ++m) {
            if (messages.at(m)->id() != message)
                continue;
            const qsizetype i = indexOfCard(messages.at(m)->cards(), id);
            if (i < 0)
                return std::nullopt;
            return CardPlace{messages.at(m), i, m};
        }
        return std::nullopt;
    }
    // No message given: the one holding this very card, else the first
    // holding its id.
    std::optional<CardPlace> first;
    for (qsizetype m = 0; m < messages.size(); ++m) {
        const ChatMessagePtr &candidate = messages.at(m);
        if (!candidate->hasCard(id))
            continue;
        const QList<ChatCard> cards = candidate->cards();
        const qsizetype i = indexOfCard(cards, id);
        if (cards.at(i) == card)
            return CardPlace{candidate, i, m};
        if (!first)
            first = CardPlace{candidate, i, m};
    }
    return first;
}

template <typename Payload, typename IsOpen>
std::optional<Payload> CardActions::openCard(const ChatCard &card, const std::optional<CardPlace> &place,
                                             IsOpen isOpen) const
{
    const auto *given = card.as<Payload>();
    if (!given || !isOpen(*given))
        return std::nullopt;
    if (!place)
        return *given;
    // The stored card is the truth: the one drawn may predate a click
    // already stored.
    const ChatCard stored = place->message->cards().at(place->index);
    const auto *current = stored.as<Payload>();
    if (!current || !isOpen(*current))
        return std::nullopt;
    return *current;
}

bool CardActions::laterChangeInPlace(const ChatCard::Done &change,
                                     const std::optional<CardPlace> &place) const
{
    // Another change to the same piece that is still in place; a copy of
    // this very change (the same card in another message) is not another.
    const QList<ChatMessagePtr> &messages = m_conversation.messages();
    auto active = [&](const ChatCard &c) {
        const auto *done = c.as<ChatCard::Done>();
        return done && !done->undoneAt && done->garmentID == change.garmentID &&
               !(done->id == change.id && done->revert == change.revert);
    };
    if (!place) {
        // A card no message holds has no place in the conversation: any other
        // change to the piece counts.
        for (const ChatMessagePtr &message : messages)
            for (const ChatCard &c : message->cards())
                if (active(c))
                    return true;
        return false;
    }
    for (qsizetype m = place->messageIndex; m < messages.size(); ++m) {
        const QList<ChatCard> cards = messages.at(m)->cards();
        for (qsizetype i = (m == place->messageIndex ? place->index + 1 : 0); i < cards.size(); ++i)
            if (active(cards.at(i)))
                return true;
    }
    return false;
}

CardActionResult CardActions::addProposal(const ProposalDraft &draft, GarmentPtr fromForm,
                                          const QUuid &message)
{
    CardActionResult result;
    QList<ChatMessagePtr> holders;
    for (const ChatMessagePtr &m : m_conversation.messages())
        if ((message.isNull() || m->id() == message) && m->hasCard(draft.id))
            holders.append(m);

    // A proposal whose piece is in the closet (a second click, or the model
    // asking again) is not added twice. One whose piece has gone since (a
    // removal, "Clear everything") is added again, as its card offers.
    for (const ChatMessagePtr &m : holders) {
        const QList<ChatCard> cards = m->cards();
        const auto *proposal = cards.at(indexOfCard(cards, draft.id)).as<ChatCard::Proposal>();
        if (!proposal || !proposal->addedGarmentID)
            continue;
        if (const GarmentPtr stored = garment(*proposal->addedGarmentID)) {
            result.failure = alreadyAddedText();
            result.piece = stored;
            return result;
        }
    }

    // The piece and its cards are one change: a stop between the two could
    // otherwise leave a piece whose card still offers to add it again.
    StoreEdit edit(m_context);
    GarmentPtr piece = fromForm;
    if (!piece) {
        piece = std::make_shared<Garment>(
            draft.name, draft.material.value_or(QStringLiteral("Cotton")), draft.brand.value_or(QString()),
            draft.category, draft.colors, draft.seasons, draft.tags, draft.cost, Clock::current().now(),
            QStringLiteral("ready"), draft.notes.value_or(QString()), draft.imageName, draft.sourceURL);
    }
    if (!edit.insert(piece)) {
        result.failure = saveFailedText();
        return result;
    }

    // One addition, one id: a proposal added, undone and added again gets a
    // done card of its own beside the first.
    const ChatCard::Done done{m_conversation.uniqueCardID(QStringLiteral("add-") + draft.id, nullptr),
                              additionText(*piece),
                              QStringLiteral("add_garment"),
                              piece->id(),
                              std::nullopt,
                              std::nullopt};
    bool written = false;
    for (const ChatMessagePtr &m : holders) {
        QList<ChatCard> cards = m->cards();
        const qsizetype i = indexOfCard(cards, draft.id);
        cards[i] = ChatCard::Proposal{draft, piece->id()};
        cards.insert(i + 1, done);
        edit.changing(m);
        written = m->setCards(cards) || written;
    }
    // A proposal whose cards could not be written would leave a piece without
    // the done card that undoes it; the addition is taken back instead.
    if (!holders.isEmpty() && !written) {
        edit.takeBack();
        result.failure = saveFailedText();
        m_conversation.reload();
        return result;
    }
    if (!edit.save()) {
        result.failure = saveFailedText();
        m_conversation.reload();
        return result;
    }
    m_conversation.reload();
    result.piece = piece;
    return result;
}

CardActionResult CardActions::updateProposal(const ProposalDraft &draft, const QUuid &message)
{
    StoreEdit edit(m_context);
    for (const ChatMessagePtr &m : m_conversation.messages()) {
        if ((message.isNull() || m->id() == message) && m->hasCard(draft.id)) {
            edit.changing(m);
            m->upsertCard(ChatCard::Proposal{draft, std::nullopt});
        }
    }
    CardActionResult result;
    if (!edit.save())
        result.failure = saveFailedText();
    m_conversation.reload();
    return result;
}

CardActionResult CardActions::undo(const ChatCard &card, const QUuid &message)
{
    CardActionResult result;
    // A card drawn before its undo was stored (a second click) is not undone
    // twice, since a second revert would overwrite later changes.
    const std::optional<CardPlace> place = placeOf(card, message);
    const std::optional<ChatCard::Done> current = openCard<ChatCard::Done>(
        card, place, [](const ChatCard::Done &d) { return !d.undoneAt && d.garmentID; });
    if (!current)
        return result;
    const ChatCard::Done &done = *current;
    // Snapshots restore a piece whole, so they can only be taken back newest
    // first: an older one would bring back values a later change replaced.
    if (laterChangeInPlace(done, place)) {
        result.failure = undoLaterFirstText();
        return result;
    }

    StoreEdit edit(m_context);
    if (const GarmentPtr piece = garment(*done.garmentID)) {
        if (const std::optional<GarmentSnapshot> &revert = done.revert) {
            edit.changing(piece);
            closetchanges::applyFields(*piece, *revert);
        } else {
            // The photo of a piece added from the chat is the very file the
            // user's message or the link card names: it goes only once
            // nothing names it.
            edit.photoMayGo(m_images, piece->imagePath());
            edit.remove(piece);
        }
    }

    ChatCard::Done undone = done;
    undone.undoneAt = Clock::current().now();
    for (const ChatMessagePtr &m : m_conversation.messages()) {
        QList<ChatCard> cards = m->cards();
        bool replaced = false;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            ChatCard &c = cards[i];
            // The card clicked, and copies of the same change elsewhere (an
            // addition marked in every message holding its proposal); an
            // older card that only shares the id is another change.
            const auto *other = c.as<ChatCard::Done>();
            const bool sameChange = other && other->id == done.id && other->garmentID == done.garmentID &&
                                    other->revert == done.revert && !other->undoneAt;
            const bool thisCard = place ? ((m == place->message && i == place->index) || sameChange)
                                        : (c.id() == done.id && c.kind() == ChatCard::Kind::Done);
            if (thisCard) {
                c = undone;
                replaced = true;
            } else if (auto *proposal = c.as<ChatCard::Proposal>();
                       proposal && !done.revert && proposal->addedGarmentID == done.garmentID) {
                proposal->addedGarmentID.reset();
                replaced = true;
            }
        }
        if (replaced) {
            edit.changing(m);
            m->setCards(cards);
        }
    }
    if (!edit.save())
        result.failure = saveFailedText();
    m_conversation.reload();
    return result;
}

CardActionResult CardActions::resolveRemoval(const ChatCard &card, bool remove, const QUuid &message)
{
    CardActionResult result;
    const std::optional<CardPlace> place = placeOf(card, message);
    const std::optional<ChatCard::Confirm> current =
        openCard<ChatCard::Confirm>(card, place, [](const ChatCard::Confirm &c) { return !c.resolved; });
    if (!current)
        return result;
    const ChatCard::Confirm &confirm = *current;

    StoreEdit edit(m_context);
    QString outcome = QStringLiteral("kept");
    if (remove) {
        if (const GarmentPtr piece = garment(confirm.garmentID)) {
            edit.photoMayGo(m_images, piece->imagePath());
            edit.remove(piece);
            outcome = QStringLiteral("removed");
        } else {
            outcome = QStringLiteral("gone");
        }
    }

    ChatCard::Confirm resolved = confirm;
    resolved.resolved = outcome;
    if (place) {
        QList<ChatCard> cards = place->message->cards();
        cards[place->index] = resolved;
        edit.changing(place->message);
        place->message->setCards(cards);
    }
    if (!edit.save())
        result.failure = saveFailedText();
    m_conversation.reload();
    return result;
}
