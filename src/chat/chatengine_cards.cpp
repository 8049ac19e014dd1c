// What the buttons on the chat's cards do to the closet, and the card each
// action rewrites in place.
#include "base/clock.h"
#include "chat/chatengine.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/imagestore.h"
#include "model/photoreferences.h"
#include "model/storecontext.h"

namespace {

// The id of an addition's done card. A proposal added, undone and added again
// gets a second done card beside the first: each has its own id, so undoing
// one never rewrites the other.
QString additionCardID(const QList<ChatCard> &cards, const QString &draftID)
{
    const QString base = QStringLiteral("add-") + draftID;
    auto taken = [&](const QString &id) {
        return std::any_of(cards.begin(), cards.end(), [&](const ChatCard &c) { return c.id() == id; });
    };
    if (!taken(base))
        return base;
    for (int n = 2;; ++n) {
        const QString id = base + QLatin1Char('-') + QString::number(n);
        if (!taken(id))
            return id;
    }
}

QString additionText(const Garment &piece)
{
    QString text = QStringLiteral("Added ") + piece.name();
    if (!piece.brand().isEmpty())
        text += QStringLiteral(" \u00b7 ") + piece.brand();
    return text;
}

} // namespace

GarmentPtr ChatEngine::garment(const QUuid &id) const
{
    for (const GarmentPtr &piece : allGarments())
        if (piece->id() == id)
            return piece;
    return nullptr;
}

std::optional<ChatCard> ChatEngine::storedCard(const QString &id) const
{
    for (const ChatMessagePtr &message : messages())
        for (const ChatCard &card : message->cards())
            if (card.id() == id)
                return card;
    return std::nullopt;
}

GarmentSnapshot ChatEngine::snapshot(const Garment &piece) const
{
    return GarmentSnapshot::of(piece);
}

GarmentPtr ChatEngine::addProposal(const ProposalDraft &draft, GarmentPtr saved)
{
    GarmentPtr piece = saved;
    if (!piece) {
        piece = std::make_shared<Garment>(
            draft.name, draft.material.value_or(QStringLiteral("Cotton")), draft.brand.value_or(QString()),
            draft.category, draft.colors, draft.seasons, draft.tags, draft.cost, Clock::current().now(),
            QStringLiteral("ready"), draft.notes.value_or(QString()), draft.imageName, draft.sourceURL);
        context().insert(piece);
    }

    bool held = false;
    bool written = false;
    for (const ChatMessagePtr &message : messages()) {
        QList<ChatCard> cards = message->cards();
        const auto at =
            std::find_if(cards.begin(), cards.end(), [&](const ChatCard &c) { return c.id() == draft.id; });
        if (at == cards.end())
            continue;
        held = true;
        const qsizetype i = at - cards.begin();
        const ChatCard::Done done{additionCardID(cards, draft.id),
                                  additionText(*piece),
                                  QStringLiteral("add_garment"),
                                  piece->id(),
                                  std::nullopt,
                                  std::nullopt};
        cards[i] = ChatCard::Proposal{draft, piece->id()};
        cards.insert(i + 1, done);
        written = message->setCards(cards) || written;
    }
    // A proposal whose cards could not be written would leave a piece without
    // the done card that undoes it; the addition is taken back instead.
    if (held && !written && !saved) {
        context().remove(piece);
        piece = nullptr;
    }
    context().save();
    reload();
    return piece;
}

void ChatEngine::updateProposal(const ProposalDraft &draft)
{
    for (const ChatMessagePtr &message : messages()) {
        const QList<ChatCard> cards = message->cards();
        if (std::any_of(cards.begin(), cards.end(), [&](const ChatCard &c) { return c.id() == draft.id; }))
            message->upsertCard(ChatCard::Proposal{draft, std::nullopt});
    }
    context().save();
    reload();
}

void ChatEngine::undo(const ChatCard &card)
{
    const auto *done = card.as<ChatCard::Done>();
    if (!done || done->undoneAt || !done->garmentID)
        return;
    // A card drawn before its undo was stored (a second click) is not undone
    // twice: a second revert would overwrite later changes.
    if (const std::optional<ChatCard> stored = storedCard(done->id)) {
        const auto *current = stored->as<ChatCard::Done>();
        if (current && current->undoneAt)
            return;
    }

    std::optional<QString> photo;
    if (const GarmentPtr piece = garment(*done->garmentID)) {
        if (const std::optional<GarmentSnapshot> &revert = done->revert) {
            piece->setName(revert->name);
            piece->setMaterial(revert->material);
            piece->setBrand(revert->brand);
            piece->setCategory(revert->category);
            piece->setColors(revert->colors);
            piece->setSeasons(revert->seasons);
            piece->setTags(revert->tags);
            piece->setCost(revert->cost);
            piece->setNotes(revert->notes);
        } else {
            photo = piece->imagePath();
            context().remove(piece);
        }
    }

    ChatCard::Done undone = *done;
    undone.undoneAt = Clock::current().now();
    for (const ChatMessagePtr &message : messages()) {
        QList<ChatCard> cards = message->cards();
        bool replaced = false;
        for (ChatCard &c : cards) {
            if (c.id() == done->id && c.kind() == ChatCard::Kind::Done) {
                c = undone;
                replaced = true;
            } else if (auto *proposal = c.as<ChatCard::Proposal>();
                       proposal && !done->revert && proposal->addedGarmentID == done->garmentID) {
                proposal->addedGarmentID.reset();
                replaced = true;
            }
        }
        if (replaced)
            message->setCards(cards);
    }
    const bool saved = context().save();
    deleteUnnamedPhoto(photo, saved);
    reload();
}

void ChatEngine::resolveRemoval(const ChatCard &card, bool remove)
{
    const auto *confirm = card.as<ChatCard::Confirm>();
    if (!confirm || confirm->resolved)
        return;
    if (const std::optional<ChatCard> stored = storedCard(confirm->id)) {
        const auto *current = stored->as<ChatCard::Confirm>();
        if (current && current->resolved)
            return;
    }

    QString outcome = QStringLiteral("kept");
    std::optional<QString> photo;
    if (remove) {
        if (const GarmentPtr piece = garment(confirm->garmentID)) {
            photo = piece->imagePath();
            context().remove(piece);
            outcome = QStringLiteral("removed");
        }
    }

    ChatCard::Confirm resolved = *confirm;
    resolved.resolved = outcome;
    for (const ChatMessagePtr &message : messages()) {
        const QList<ChatCard> cards = message->cards();
        if (std::any_of(cards.begin(), cards.end(), [&](const ChatCard &c) { return c.id() == confirm->id; }))
            message->upsertCard(resolved);
    }
    const bool saved = context().save();
    deleteUnnamedPhoto(photo, saved);
    reload();
}

void ChatEngine::deleteUnnamedPhoto(const std::optional<QString> &name, bool saved)
{
    // The photo of a piece added from the chat is the very file the user's
    // message or the link card names; it goes only once nothing names it. When
    // the save failed the piece is still on disk, so its photo stays too.
    if (!name || !saved || photoStillNamed(context(), *name))
        return;
    imageStore().remove(name);
}
