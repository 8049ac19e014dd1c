/*
 * Runs the tools a chat model calls during a turn and turns each call into a text the model reads
 * back. runTool refuses when no assistant message is in progress, tries the tools that finish at
 * once, then awaits find_garments or the web tools. Tools that leave a card put it on the current
 * assistant message through writeCard or their own StoreEdit, save once, then reload the engine.
 * proposeGarment stores a numbered draft card, addGarment turns a draft into a closet piece,
 * updateGarment stores an undoable Done card before changing fields, and removeGarment only asks
 * for confirmation. findGarments builds a GarmentQuery and runs closetSearch, which scans in short
 * slices on the window's thread and judges pieces again when the closet changes meanwhile.
 */
#include "chat/chattools.h"

#include "base/clock.h"
#include "chat/chatengine.h"
#include "chat/garmentquery.h"
#include "chat/listarguments.h"
#include "chat/toolarguments.h"
#include "chat/webtools.h"
#include "model/answerlimits.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/colourfamily.h"
#include "model/colourname.h"
#include "model/colournormalise.h"
#include "model/garmentcategory.h"
#include "model/jsoncoding.h"
#include "model/storecontext.h"
#include "model/storeedit.h"
#include "model/tagtext.h"

#include <QCoro/QCoroTimer>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <functional>

namespace {

// Passed to normaliseColours for proposals in the position where updateGarment passes the piece's
// colours from before the change.
const QString DefaultColour = QStringLiteral("#6f8a4e");
// Separator between the fields of a findLine.
const QString Dot = QStringLiteral(" \u00b7 ");
// A proposal keeps the first four different lowered tags and then drops those tagtext::fits
// rejects, so fewer than four can remain.
constexpr int MaxProposalTags = 4;
// Both the find card and the listed lines stop at this many pieces; the count in the answer still
// covers every match.
constexpr int MaxShownMatches = 12;

// Where a proposal's photo and link come from.
struct Attachment
{
    // A stored photo name of this turn, or a link's image, which may itself be none.
    std::optional<QString> imageName;
    // Set only for origin "link", and only when a URL exists at the link's index.
    std::optional<QString> sourceURL;
    // "photo", "link" or "text" (neither was found).
    QString origin;
};

// "photo2" → 2 for prefix "photo"; none when the rest is not a whole number.
// A number too large for 64 bits is out of every range anyway.
std::optional<qint64> attachmentNumber(const QString &ref, QLatin1String prefix)
{
    // The prefix test is case-sensitive; proposeGarment lowers the ref before calling.
    if (!ref.startsWith(prefix))
        return std::nullopt;
    // A sign is allowed so "photo-1" parses to -1 and is then rejected by the range checks; "photo
    // 2", "photo2a" and a bare "photo" give none.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString rest = ref.mid(prefix.size());
    if (!wholeNumber.match(rest).hasMatch())
        return std::nullopt;
    // The pattern admits arbitrarily long digit runs, so toLongLong can still fail on overflow;
    // that gives none.
    bool ok = false;
    const qint64 n = rest.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// The photo or link an "image_ref" names. Only this turn's stored photo names
// and link photos can come out of it: the argument is never read as a file.
Attachment attachmentFor(const QString &ref, const QStringList &photos,
                         const QList<std::optional<QString>> &linkImages, const QStringList &linkURLs)
{
    // Numbers are 1-based: with three photos, "photo2" gives photos[1] and "photo4" falls through.
    if (const auto n = attachmentNumber(ref, QLatin1String("photo")); n && *n >= 1 && *n <= photos.size())
        return {photos.at(*n - 1), std::nullopt, QStringLiteral("photo")};
    if (const auto n = attachmentNumber(ref, QLatin1String("link"));
        n && *n >= 1 && *n <= linkImages.size()) {
        const qsizetype i = *n - 1;
        // URLs are paired with link images by index; a missing URL leaves sourceURL empty rather
        // than failing.
        return {linkImages.at(i), i < linkURLs.size() ? std::optional<QString>(linkURLs.at(i)) : std::nullopt,
                QStringLiteral("link")};
    }
    // A ref that names nothing valid still picks the turn's only attachment when there is exactly
    // one of any kind; one photo and one link image together are ambiguous and give "text".
    if (photos.size() == 1 && linkImages.isEmpty())
        return {photos.first(), std::nullopt, QStringLiteral("photo")};
    if (linkImages.size() == 1 && photos.isEmpty())
        return {linkImages.first(),
                linkURLs.isEmpty() ? std::nullopt : std::optional<QString>(linkURLs.first()),
                QStringLiteral("link")};
    return {std::nullopt, std::nullopt, QStringLiteral("text")};
}

// Takes the list by value and returns the lowered copy.
QStringList lowered(QStringList texts)
{
    for (QString &t : texts)
        t = t.toLower();
    return texts;
}

// "colours" first; "colors" only when "colours" gives nothing.
QStringList colourArgument(ListArguments &lists)
{
    // Both keys are read with the same limit; "colors" is never read when "colours" gave at least
    // one entry.
    QStringList colours = lists.texts(QStringLiteral("colours"), answerlimits::colours);
    if (colours.isEmpty())
        colours = lists.texts(QStringLiteral("colors"), answerlimits::colours);
    return colours;
}

QStringList seasonArgument(ListArguments &lists)
{
    return lists.texts(QStringLiteral("seasons"), answerlimits::seasons, Qt::CaseInsensitive);
}

QSet<QString> toSet(const QStringList &texts)
{
    return QSet<QString>(texts.begin(), texts.end());
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString findLine(const Garment &piece, const QString &handle)
{
    // Category as its raw value and colour as the lowered name of the primary hex, e.g. "H · Linen
    // shirt · tops · green".
    QString line = handle + Dot + piece.name() + Dot + garmentcategory::rawValue(piece.category()) + Dot +
                   colourName(piece.primaryHex()).toLower();
    if (!piece.brand().isEmpty())
        line += Dot + piece.brand();
    // Tags joined by commas with no spaces, e.g. " · tags: summer,work".
    if (!piece.tags().isEmpty())
        line += QStringLiteral(" \u00b7 tags: ") + piece.tags().join(QLatin1Char(','));
    return line;
}

QString ChatTools::saveFailedText()
{
    return QStringLiteral("Saving failed, so nothing was changed and the user sees no card. Tell the user it "
                          "didn't work and to try again.");
}

QString ChatTools::cardNotStoredText()
{
    return QStringLiteral("The chat could not store the card for this, so the user sees nothing and nothing "
                          "was changed. Tell the user it didn't work.");
}

QCoro::Task<QString> ChatEngine::runTool(QString name, QJsonObject arguments)
{
    // ChatTools keeps only the engine reference, so a fresh one per call loses nothing.
    ChatTools tools(*this);
    QCoro::Task<QString> task = tools.runTool(std::move(name), std::move(arguments));
    co_return co_await std::move(task);
}

QCoro::Task<QString> ChatTools::runTool(QString name, QJsonObject arguments)
{
    // Checked before dispatch so that an unknown name during no turn gives "No turn in progress."
    // rather than "Unknown tool".
    if (!m_engine.currentAssistant())
        co_return QStringLiteral("No turn in progress.");
    // A value here means the name was one of the immediate tools; none means it is find_garments,
    // a web tool or unknown.
    if (std::optional<QString> text = runImmediateTool(name, arguments))
        co_return *text;
    if (name == QLatin1String("find_garments")) {
        QCoro::Task<QString> finding = findGarments(std::move(arguments));
        co_return co_await std::move(finding);
    }
    // The web tools wait for the network.
    if (name == QLatin1String("search_web")) {
        QCoro::Task<QString> searching = WebTools::searchWeb(m_engine, std::move(arguments));
        co_return co_await std::move(searching);
    }
    if (name == QLatin1String("read_link")) {
        QCoro::Task<QString> reading = WebTools::readLink(m_engine, std::move(arguments));
        co_return co_await std::move(reading);
    }
    // The model's own name is echoed back, e.g. "Unknown tool foo."
    co_return QStringLiteral("Unknown tool ") + name + QLatin1Char('.');
}

std::optional<QString> ChatTools::runImmediateTool(const QString &name, const QJsonObject &arguments)
{
    // Repeated here because runImmediateTool is public and can be called without runTool.
    if (!m_engine.currentAssistant())
        return QStringLiteral("No turn in progress.");
    if (name == QLatin1String("propose_garment"))
        return proposeGarment(arguments);
    if (name == QLatin1String("add_garment"))
        return addGarment(arguments);
    if (name == QLatin1String("update_garment"))
        return updateGarment(arguments);
    if (name == QLatin1String("remove_garment"))
        return removeGarment(arguments);
    // Both names share one handler, which gets the name to tell them apart.
    if (name == QLatin1String("show_outfit") || name == QLatin1String("show_capsule"))
        return showLooks(name, arguments);
    if (name == QLatin1String("show_edit"))
        return showEdit(arguments);
    // None for find_garments, the web tools and unknown names alike; runTool makes the
    // distinction.
    return std::nullopt;
}

std::optional<QString> ChatTools::writeCard(const ChatCard &card)
{
    const ChatMessagePtr message = m_engine.currentAssistant();
    StoreEdit edit(m_engine.context());
    // The message is registered with the edit before upsertCard changes it, so the one save below
    // stores the card.
    edit.changing(message);
    if (!message || !message->upsertCard(card))
        return cardNotStoredText();
    const bool saved = edit.save();
    // The engine reloads whether or not the save worked, before the result is checked.
    m_engine.reload();
    if (!saved)
        return saveFailedText();
    return std::nullopt;
}

QString ChatTools::proposeGarment(const QJsonObject &arguments)
{
    // Numbered on from the proposals before; a number some card already
    // carries (a message whose cards do not read) is skipped.
    qsizetype number = m_engine.proposals().size() + 1;
    while (m_engine.cardIdTaken(QStringLiteral("p") + QString::number(number)))
        ++number;
    const QString id = QStringLiteral("p") + QString::number(number);
    // Names, brands, materials and notes are held to the limits of a typed
    // answer's texts: they are stored, sent back to the model and drawn on
    // every card that shows the piece.
    const QString name = argText(QStringLiteral("name"), arguments, answerlimits::shortText)
                             .value_or(QStringLiteral("New piece"));
    // A missing or unknown category becomes tops.
    const GarmentCategory category =
        garmentcategory::fromRaw(
            argText(QStringLiteral("category"), arguments).value_or(QStringLiteral("tops")).toLower())
            .value_or(GarmentCategory::Tops);
    // The ref is lowered so "Photo2" and "LINK1" match the lowercase prefixes.
    const Attachment attachment =
        attachmentFor(argText(QStringLiteral("image_ref"), arguments).value_or(QString()).toLower(),
                      m_engine.turnPhotoNames(), m_engine.turnLinkImages(), m_engine.turnLinkURLs());
    ListArguments lists(arguments);
    const QStringList colours = normaliseColours(colourArgument(lists), {DefaultColour});
    const QStringList seasons = ChatEngine::knownSeasons(seasonArgument(lists));
    QStringList tags = lowered(lists.texts(QStringLiteral("tags"), answerlimits::tags, Qt::CaseInsensitive));
    tags.removeDuplicates();
    // The cap of four is applied before the fit check, so an unfit tag among the first four costs
    // a slot.
    tags = tags.mid(0, MaxProposalTags);
    tags.removeIf([](const QString &tag) { return !tagtext::fits(tag); });

    const ProposalDraft draft(id, name, category, colours,
                              argText(QStringLiteral("material"), arguments, answerlimits::shortText),
                              argText(QStringLiteral("brand"), arguments, answerlimits::shortText), seasons,
                              tags, argNumber(QStringLiteral("cost"), arguments),
                              argText(QStringLiteral("notes"), arguments, answerlimits::longText),
                              attachment.imageName, attachment.sourceURL, attachment.origin);
    // The proposal card starts with no added garment id; addGarment looks for that id to detect a
    // second add.
    if (std::optional<QString> failed = writeCard(ChatCard::Proposal{draft, std::nullopt}))
        return *failed;
    // lists.answer adds to the text what ListArguments cut from the list arguments read above.
    return lists.answer(
        QStringLiteral("Proposal ") + id + QStringLiteral(" (") + name +
        QStringLiteral(") is now shown to the user as a card with all its fields. Don't repeat the fields in "
                       "prose. If the user already asked to add it, call add_garment(") +
        quoted(id) + QStringLiteral("); otherwise invite them to check it."));
}

QString ChatTools::addGarment(const QJsonObject &arguments)
{
    // A missing proposal_id and an id no draft carries get the same answer.
    const QString unknown = QStringLiteral("No proposal with that id. Call propose_garment first.");
    const std::optional<QString> id = argText(QStringLiteral("proposal_id"), arguments);
    if (!id)
        return unknown;
    std::optional<ProposalDraft> draft;
    // The first draft with a matching id is used.
    for (const ProposalDraft &d : m_engine.proposals()) {
        if (d.id == *id) {
            draft = d;
            break;
        }
    }
    if (!draft)
        return unknown;

    // Any proposal card in the chat carrying this id and an added garment id means it was added
    // before; if that piece is gone since, the handle reads "already added".
    for (const ChatMessagePtr &message : m_engine.messages()) {
        for (const ChatCard &card : message->cards()) {
            const auto *proposal = card.as<ChatCard::Proposal>();
            if (!proposal || proposal->draft.id != *id || !proposal->addedGarmentID)
                continue;
            const GarmentPtr piece = m_engine.garment(*proposal->addedGarmentID);
            const QString handle = piece ? m_engine.shortID(*piece) : QStringLiteral("already added");
            return draft->name + QStringLiteral(" was already added (") + handle + QStringLiteral(").");
        }
    }

    const ChatEngine::ActionResult added = m_engine.addProposal(*draft);
    // The engine's refusal is recognised by comparing its failure text with alreadyAddedText.
    if (added.failure == ChatEngine::alreadyAddedText())
        return draft->name + QStringLiteral(" is already in the closet (") +
               (added.piece ? m_engine.shortID(*added.piece) : QStringLiteral("already added")) +
               QStringLiteral(").");
    // Any other failure, or success without a piece, is reported as a failed save.
    if (!added.ok() || !added.piece)
        return saveFailedText();
    const GarmentPtr piece = added.piece;
    return QStringLiteral("Added ") + draft->name + QStringLiteral(" as ") + m_engine.shortID(*piece) +
           QStringLiteral(". The closet now has ") + QString::number(m_engine.allGarments().size()) +
           QStringLiteral(" pieces. Confirm briefly; don't restate the fields.");
}

QString ChatTools::updateGarment(const QJsonObject &arguments)
{
    // A missing garment_id is looked up as the empty string.
    const GarmentPtr piece =
        m_engine.garment(argText(QStringLiteral("garment_id"), arguments).value_or(QString()));
    if (!piece)
        return QStringLiteral("No piece with that id. Use the ids from the closet list or find_garments.");

    // Taken before any change; it goes into the Done card so the update can be undone.
    const GarmentSnapshot snapshot = m_engine.snapshot(*piece);
    // after starts as a copy of before and only fields the model sent are overwritten; a category
    // name that fromRaw rejects leaves the category as it was.
    const Garment::Row before = piece->row();
    Garment::Row after = before;
    ListArguments lists(arguments);
    // Held to the same limits as a proposal's fields.
    if (const auto name = argText(QStringLiteral("name"), arguments, answerlimits::shortText))
        after.name = *name;
    if (const auto raw = argText(QStringLiteral("category"), arguments))
        if (const auto category = garmentcategory::fromRaw(raw->toLower()))
            after.categoryRaw = garmentcategory::rawValue(*category);
    // Colours change only when some were sent; the piece's current colours are passed to
    // normaliseColours.
    if (const QStringList colours = colourArgument(lists); !colours.isEmpty())
        after.colors = normaliseColours(colours, before.colors);
    if (const auto material = argText(QStringLiteral("material"), arguments, answerlimits::shortText))
        after.material = *material;
    if (const auto brand = argText(QStringLiteral("brand"), arguments, answerlimits::shortText))
        after.brand = *brand;
    if (const QStringList seasons = seasonArgument(lists); !seasons.isEmpty())
        after.seasons = ChatEngine::knownSeasons(seasons);
    // Tags are many short words: a piece keeps at most maxTags of at most
    // maxTagLength characters, and the rest is refused in the answer. Either
    // list is read as no more different tags than a piece can keep.
    QSet<QString> present = toSet(after.tags);
    qsizetype refused = 0;
    // At most maxTags entries are read from add_tags, however many the model sent.
    const QStringList adding = lists.texts(QStringLiteral("add_tags"), maxTags, Qt::CaseInsensitive);
    for (qsizetype i = 0; i < adding.size(); ++i) {
        // With 62 tags and five new fitting tags, two are added, then the piece is full and the
        // remaining three count as refused.
        if (after.tags.size() >= maxTags) {
            // Full: whatever is left is refused unread.
            refused += adding.size() - i;
            break;
        }
        const QString tag = adding.at(i).toLower();
        // A tag the piece already has is skipped without counting as refused.
        if (present.contains(tag))
            continue;
        if (!tagtext::fits(tag)) {
            ++refused;
            continue;
        }
        after.tags.append(tag);
        present.insert(tag);
    }
    // Removal runs after adding, so a tag in both lists ends up removed, and adding is judged
    // against the count before removals.
    const QSet<QString> removed =
        toSet(lowered(lists.texts(QStringLiteral("remove_tags"), maxTags, Qt::CaseInsensitive)));
    if (!removed.isEmpty())
        after.tags.removeIf([&](const QString &tag) { return removed.contains(tag); });
    if (const auto cost = argNumber(QStringLiteral("cost"), arguments))
        after.cost = *cost;
    if (const auto notes = argText(QStringLiteral("notes"), arguments, answerlimits::longText))
        after.notes = *notes;

    // Only what really changed is reported: a done card claiming a change
    // nobody made would "undo" into the same values.
    QStringList changes;
    // Each field is compared on its own, so a field sent with its current value is not listed as
    // changed.
    if (after.name != before.name)
        changes << QStringLiteral("name");
    if (after.categoryRaw != before.categoryRaw)
        changes << QStringLiteral("category");
    if (after.colors != before.colors)
        changes << QStringLiteral("colours");
    if (after.material != before.material)
        changes << QStringLiteral("material");
    if (after.brand != before.brand)
        changes << QStringLiteral("brand");
    if (after.seasons != before.seasons)
        changes << QStringLiteral("seasons");
    if (after.tags != before.tags)
        changes << QStringLiteral("tags");
    if (after.cost != before.cost)
        changes << QStringLiteral("cost");
    if (after.notes != before.notes)
        changes << QStringLiteral("notes");
    // Appended to either answer, so refused tags are reported even when nothing else changed.
    const QString refusal =
        refused == 0 ? QString()
                     : QStringLiteral(" Refused ") + QString::number(refused) +
                           (refused == 1 ? QStringLiteral(" tag") : QStringLiteral(" tags")) +
                           QStringLiteral(": a piece keeps at most 64 tags of at most 64 characters.");
    // With no change, no card is written and nothing is saved.
    if (changes.isEmpty())
        return lists.answer(QStringLiteral("Nothing to change — send the fields that should change.") +
                            refusal);

    const QString list = changes.join(QStringLiteral(", "));
    // Card id with prefix "upd-", a title naming the changed fields, the tool name, the piece id,
    // no second id, and the snapshot from before.
    const ChatCard::Done done{m_engine.newCardID(QStringLiteral("upd-")),
                              QStringLiteral("Updated ") + after.name + QStringLiteral(" — ") + list,
                              QStringLiteral("update_garment"),
                              piece->id(),
                              std::nullopt,
                              snapshot};
    // The card goes first: a change without its card could not be undone.
    const ChatMessagePtr message = m_engine.currentAssistant();
    // Message and piece are both registered, so one save stores the card and the field changes
    // together.
    StoreEdit edit(m_engine.context());
    edit.changing(message);
    edit.changing(piece);
    if (!message || !message->upsertCard(done))
        return cardNotStoredText();
    // Only changed fields get their setter called.
    if (after.name != before.name)
        piece->setName(after.name);
    if (after.categoryRaw != before.categoryRaw)
        piece->setCategoryRaw(after.categoryRaw);
    if (after.colors != before.colors)
        piece->setColors(after.colors);
    if (after.material != before.material)
        piece->setMaterial(after.material);
    if (after.brand != before.brand)
        piece->setBrand(after.brand);
    if (after.seasons != before.seasons)
        piece->setSeasons(after.seasons);
    if (after.tags != before.tags)
        piece->setTags(after.tags);
    if (after.cost != before.cost)
        piece->setCost(after.cost);
    if (after.notes != before.notes)
        piece->setNotes(after.notes);
    const bool saved = edit.save();
    // Reloads whether or not the save worked, as in writeCard.
    m_engine.reload();
    if (!saved)
        return saveFailedText();
    return lists.answer(QStringLiteral("Updated ") + after.name + QStringLiteral(" (") + list +
                        QStringLiteral("). Confirm briefly.") + refusal);
}

namespace {

// The pieces `keep` gives back (each as it gives it, or dropped for none),
// in order, read in place on the window's thread a few milliseconds at a
// time with the event loop run between: a search over a closet of 100,000
// pieces takes longer than a frame, and copying what it reads for another
// thread costs the window as much as the search. Every slice, the first one
// too, starts from the event loop, so a stop always lands before or between
// slices and ends the search there (with no pieces).
QCoro::Task<QList<GarmentPtr>>
keptInSlices(QList<GarmentPtr> pieces, std::function<GarmentPtr(const GarmentPtr &)> keep, CancelToken token)
{
    // The clock is read once per 64 pieces; a slice ends at the first check past 4 ms.
    constexpr qsizetype piecesBetweenChecks = 64;
    constexpr qint64 sliceMs = 4;
    QList<GarmentPtr> out;
    qsizetype i = 0;
    while (i < pieces.size()) {
        // A zero-length sleep hands control back to the event loop before every slice, the first
        // included.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (token.isCancelled())
            co_return QList<GarmentPtr>();
        const qint64 start = Clock::current().monotonicMs();
        // The do-while reads at least 64 pieces per slice, so the search always advances even when
        // one check already exceeds the budget.
        do {
            for (const qsizetype end = std::min(i + piecesBetweenChecks, pieces.size()); i < end; ++i)
                if (GarmentPtr kept = keep(pieces.at(i)))
                    out.append(std::move(kept));
        } while (i < pieces.size() && Clock::current().monotonicMs() - start < sliceMs);
    }
    co_return out;
}

} // namespace

QCoro::Task<QList<GarmentPtr>> closetSearch(ChatEngine &engine, GarmentQuery search, CancelToken token)
{
    QList<GarmentPtr> matches = engine.allGarments();
    // A query that keeps everything returns the whole closet without slicing or generation checks.
    if (search.keepsAll())
        co_return matches;
    // Captured before the first pass so changes made during it are noticed afterwards.
    quint64 closet = engine.context().closetGeneration();
    QCoro::Task<QList<GarmentPtr>> matching = keptInSlices(
        std::move(matches), [&](const GarmentPtr &piece) { return search.matches(*piece) ? piece : nullptr; },
        token);
    matches = co_await std::move(matching);
    // keptInSlices answers a stop with an empty list; this turns that into Cancelled so it is not
    // mistaken for no matches.
    token.throwIfCancelled();
    // The window ran between the slices: a piece found before it was changed
    // (an edit, a card's undo) is judged again as it stands now, and one
    // removed meanwhile is dropped, until a pass sees the closet as it began.
    // The answer is of the pieces as the search started; one that came to
    // match meanwhile is not looked for.
    while (engine.context().closetGeneration() != closet) {
        closet = engine.context().closetGeneration();
        QCoro::Task<QList<GarmentPtr>> judging = keptInSlices(
            std::move(matches),
            [&](const GarmentPtr &piece) -> GarmentPtr {
                // Looked up afresh by id, so the current state is judged and a removed piece gives
                // null and is dropped.
                GarmentPtr now = engine.garment(piece->id());
                return now && search.matches(*now) ? now : nullptr;
            },
            token);
        matches = co_await std::move(judging);
        token.throwIfCancelled();
    }
    co_return matches;
}

QString wordsCutText()
{
    // Both %1 take the same limit from one arg call.
    return QStringLiteral("The query had more than %1 different words; only the first %1 were used.")
        .arg(answerlimits::queryWords);
}

QCoro::Task<QString> ChatTools::findGarments(QJsonObject arguments)
{
    // The turn's token, so stopping the turn ends the search.
    const CancelToken token = m_engine.turnCancelToken();
    ListArguments lists(arguments);
    GarmentFilters filters;
    // A category or colour family name that fromRaw rejects sets that filter to none.
    if (const auto raw = argText(QStringLiteral("category"), arguments))
        filters.category = garmentcategory::fromRaw(raw->toLower());
    if (const auto raw = argText(QStringLiteral("colour_family"), arguments))
        filters.colourFamily = colourfamily::fromRaw(raw->toLower());
    filters.tags = lowered(lists.texts(QStringLiteral("tags"), answerlimits::tags, Qt::CaseInsensitive));
    filters.tags.removeDuplicates();
    QueryWords words;
    if (const auto query = argText(QStringLiteral("query"), arguments))
        words = queryWords(*query, answerlimits::queryWords);
    QCoro::Task<QList<GarmentPtr>> searching =
        closetSearch(m_engine, GarmentQuery(words.words, std::move(filters)), token);
    // A stopped turn leaves no card.
    const QList<GarmentPtr> matches = co_await std::move(searching);
    // The title shows the query as written, held to a title's length.
    const std::optional<QString> query = argText(QStringLiteral("query"), arguments, answerlimits::shortText);
    const QString cutNote = words.cut ? QLatin1Char('\n') + wordsCutText() : QString();
    // No card is written when nothing matched.
    if (matches.isEmpty())
        co_return lists.answer(QStringLiteral("No pieces match.") + cutNote);
    const QList<GarmentPtr> shown = matches.mid(0, MaxShownMatches);
    QList<QUuid> ids;
    QStringList lines;
    for (const GarmentPtr &g : shown) {
        ids.append(g->id());
        lines.append(findLine(*g, m_engine.shortID(*g)));
    }
    const QString title = query ? QStringLiteral("Matches for \u201c") + *query + QStringLiteral("\u201d")
                                : QStringLiteral("In your closet");
    // The card holds only the shown ids, the same pieces the answer lines describe.
    if (std::optional<QString> failed =
            writeCard(ChatCard::Garments{m_engine.newCardID(QStringLiteral("find-")), title, ids}))
        co_return *failed;

    const qsizetype n = matches.size();
    QString text = QString::number(n) + (n == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
    // The count is of every match; only the first twelve are listed.
    if (n > MaxShownMatches)
        text += QStringLiteral(" (showing 12)");
    co_return lists.answer(text + QStringLiteral(":\n") + lines.join(QLatin1Char('\n')) +
                           QStringLiteral("\nThe user can see these as tiles; refer to them by name.") +
                           cutNote);
}

QString ChatTools::removeGarment(const QJsonObject &arguments)
{
    const GarmentPtr piece =
        m_engine.garment(argText(QStringLiteral("garment_id"), arguments).value_or(QString()));
    if (!piece)
        return QStringLiteral("No piece with that id.");
    // The model's reason, or a default, always followed by the no-undo note.
    const QString detail = argText(QStringLiteral("reason"), arguments, answerlimits::longText)
                               .value_or(QStringLiteral("You asked to remove it.")) +
                           QStringLiteral(" You cannot undo a removal.");
    // One card per piece and turn: asked again in the same turn, the card is
    // replaced; in a later turn it is a card of its own.
    const QString id = m_engine.uniqueCardID(QStringLiteral("rm-") + json::fromUuid(piece->id()).left(6),
                                             m_engine.currentAssistant());
    const ChatCard::Confirm confirm{
        id, QStringLiteral("Remove ") + piece->name() + QStringLiteral(" from your closet?"), detail,
        piece->id(), std::nullopt};
    // Only the confirmation card is written here; the piece stays in the closet.
    if (std::optional<QString> failed = writeCard(confirm))
        return *failed;
    return QStringLiteral("Asked the user to confirm removing ") + piece->name() +
           QStringLiteral(". Nothing has been removed. Say you've asked and stop; don't claim it's gone.");
}
