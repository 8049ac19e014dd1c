/*
 * Drives a test store through named edits and reads its state back in a comparable form.
 * writeFixture seeds photo files and records with fixed ids, saves them and reloads the engine.
 * run() looks an operation up by name and calls the matching change function on the shared store.
 * records(), photoFiles() and missingPhotos() snapshot the rows, the photo directory and named
 * photos without a file. Ids made at run time become NEW and lines are sorted, so snapshots from
 * separate runs compare equal.
 */
#include "storeoperations.h"

#include "base/clock.h"
#include "model/chatcard.h"
#include "model/closetchanges.h"
#include "model/closetclear.h"
#include "model/lenschanges.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace testsupport {

namespace {

// Every fixed id and photo name shares the 51C00000- prefix, which records() keeps while masking
// any other id.
const QUuid ShirtID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000001"));
const QUuid CoatID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000002"));
const QUuid TeeDraftID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000003"));
const QUuid JacketDraftID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000004"));
const QUuid LensID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000005"));
const QUuid AskID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000006"));
const QUuid AnswerID = QUuid::fromString(QStringLiteral("51C00000-0000-4000-8000-000000000007"));
const QString ShirtPhoto = QStringLiteral("51C00000-0000-4000-8000-0000000000A1.jpg");
const QString TeePhoto = QStringLiteral("51C00000-0000-4000-8000-0000000000A2.jpg");
const QString ChatPhoto = QStringLiteral("51C00000-0000-4000-8000-0000000000A3.jpg");
// Stored by the add form's photo reading, named by no record yet.
const QString FormPhoto = QStringLiteral("51C00000-0000-4000-8000-0000000000A4.jpg");

QDateTime day(int days)
{
    // Whole days after a fixed UTC morning, so dates in records() are the same on every run;
    // day(2) is two days later at 09:00.
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addDays(days);
}

Garment::Row pieceRow(const QUuid &id, const QString &name, const QString &status, int days,
                      const std::optional<QString> &photo = std::nullopt)
{
    // Only id, name, status, day and photo vary; every other field is the same for each fixture
    // piece.
    Garment::Row row;
    row.id = id;
    row.name = name;
    row.material = QStringLiteral("Cotton");
    row.categoryRaw = QStringLiteral("tops");
    row.colors = {QStringLiteral("#6f8a4e")};
    row.tags = {QStringLiteral("warm")};
    row.addedAt = day(days);
    row.statusRaw = status;
    row.imagePath = photo;
    return row;
}

ProposalDraft proposal()
{
    // The proposal's image is ChatPhoto, the same photo the fixture's user message names.
    return ProposalDraft(QStringLiteral("p1"), QStringLiteral("Rust cardigan"), GarmentCategory::Outer,
                         {QStringLiteral("#b16a4a")}, std::nullopt, std::nullopt, {QStringLiteral("Fall")},
                         {QStringLiteral("cozy")}, 89.5, std::nullopt, ChatPhoto, std::nullopt,
                         QStringLiteral("photo"));
}

bool writePhoto(const ImageStore &images, const QString &name)
{
    // False when the store gives no path for the name or the JPEG cannot be written; either makes
    // writeFixture fail.
    const std::optional<QString> path = images.pathFor(name);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return path && image.save(*path, "JPEG");
}

QString text(const std::optional<QString> &value)
{
    // A dash marks an absent value, keeping it distinct from an empty string in a record line.
    return value ? *value : QStringLiteral("-");
}

QString ms(const QDateTime &date)
{
    return QString::number(date.toMSecsSinceEpoch());
}

GarmentSnapshot checkedFields(const Garment &piece)
{
    // Starts from the piece's current fields and changes only name, material and cost.
    GarmentSnapshot fields = GarmentSnapshot::of(piece);
    fields.name = QStringLiteral("Grey wool coat");
    fields.material = QStringLiteral("Wool");
    fields.cost = 120;
    return fields;
}

} // namespace

bool StoreOperations::open()
{
    // Returns false without touching the engine when the bed cannot reopen.
    if (!m_bed.reopen())
        return false;
    engine();
    return true;
}

void StoreOperations::close()
{
    m_bed.close();
}

bool StoreOperations::writeFixture(int moreRows)
{
    const ImageStore photos = images();
    photos.directory(); // made when missing
    // FormPhoto is written too, although no record names it yet.
    for (const QString &name : {ShirtPhoto, TeePhoto, ChatPhoto, FormPhoto})
        if (!writePhoto(photos, name))
            return false;
    StoreContext &s = store();
    s.insert(std::make_shared<Garment>(
        pieceRow(ShirtID, QStringLiteral("Linen shirt"), QStringLiteral("ready"), 1, ShirtPhoto)));
    s.insert(
        std::make_shared<Garment>(pieceRow(CoatID, QStringLiteral("Wool coat"), QStringLiteral("ready"), 2)));
    s.insert(std::make_shared<Garment>(
        pieceRow(TeeDraftID, QStringLiteral("Striped tee"), QStringLiteral("review"), 3, TeePhoto)));
    s.insert(std::make_shared<Garment>(
        pieceRow(JacketDraftID, QStringLiteral("Denim jacket"), QStringLiteral("review"), 4)));
    s.insert(std::make_shared<CustomLens>(CustomLens::Row{
        LensID, QStringLiteral("Sage"), QStringLiteral("Calm"), QStringLiteral("Pick calm outfits."),
        QStringLiteral("sage"), QStringLiteral("leaf"), QStringLiteral("outfit"), day(5)}));
    LensResult earlier;
    earlier.title = QStringLiteral("Earlier");
    earlier.pieces = {ShirtID};
    s.insert(std::make_shared<LensRun>(
        LensRun::Row{LensID.toString(QUuid::WithoutBraces).toUpper(), day(6), earlier.toJsonBytes()}));
    s.insert(std::make_shared<ChatMessage>(ChatMessage::Row{
        AskID, QStringLiteral("user"), day(7), QStringLiteral("Add this?"), {ChatPhoto}, {}, {}}));
    auto answer = std::make_shared<ChatMessage>(
        ChatMessage::Row{AnswerID, QStringLiteral("assistant"), day(7), QString(), {}, {}, {}});
    // Returns false before save() is called.
    if (!answer->setCards({ChatCard::Proposal{proposal(), {}}}))
        return false;
    s.insert(answer);
    // Each round adds one piece and one message with fresh ids, so moreRows 3 adds six records,
    // all shown as NEW by records().
    for (int i = 0; i < moreRows; ++i) {
        s.insert(std::make_shared<Garment>(
            pieceRow(QUuid::createUuid(), QStringLiteral("Piece %1").arg(i), QStringLiteral("ready"), 8)));
        s.insert(std::make_shared<ChatMessage>(ChatMessage::Row{QUuid::createUuid(),
                                                                QStringLiteral("user"),
                                                                day(8),
                                                                QStringLiteral("Message %1").arg(i),
                                                                {},
                                                                {},
                                                                {}}));
    }
    if (!s.save())
        return false;
    // The engine reloads only after a successful save.
    engine().reload();
    return true;
}

QStringList StoreOperations::names()
{
    // Lists thirteen of the names run() accepts; "new chat" is accepted by run() but not listed
    // here.
    return {QStringLiteral("remove a piece"),
            QStringLiteral("set its tags"),
            QStringLiteral("edit its fields"),
            QStringLiteral("add a piece from the form"),
            QStringLiteral("add on a proposal"),
            QStringLiteral("edit then save on a proposal"),
            QStringLiteral("store a lens run"),
            QStringLiteral("save a new lens"),
            QStringLiteral("delete a lens with its runs"),
            QStringLiteral("move drafts to the closet"),
            QStringLiteral("fill in a draft and add it"),
            QStringLiteral("discard a draft"),
            QStringLiteral("clear everything")};
}

bool StoreOperations::run(const QString &name)
{
    StoreContext &s = store();
    const ImageStore photos = images();
    const QDateTime now = Clock::current().now();
    // Looked up once before the operation runs; without the fixture lens it is a default Lens,
    // whose id deleteLens then receives.
    const Lens lens = s.customLens(LensID) ? s.customLens(LensID)->lens() : Lens{};
    // Only the lambda matching the name runs, so lookups such as s.garment(CoatID) happen just for
    // that operation.
    const std::map<QString, std::function<bool()>> operations{
        {QStringLiteral("remove a piece"),
         [&] { return closetchanges::removePiece(s, photos, s.garment(ShirtID)); }},
        {QStringLiteral("set its tags"),
         [&] {
             return closetchanges::setTags(s, s.garment(CoatID),
                                           {QStringLiteral("warm"), QStringLiteral("wool")});
         }},
        {QStringLiteral("edit its fields"),
         [&] { return closetchanges::editPiece(s, s.garment(CoatID), checkedFields(*s.garment(CoatID))); }},
        {QStringLiteral("add a piece from the form"),
         [&] {
             // The new piece uses FormPhoto, the file writeFixture stored with no record naming
             // it.
             return closetchanges::addPiece(
                 s, std::make_shared<Garment>(
                        QStringLiteral("Olive crewneck"), QStringLiteral("Wool"), QString(),
                        GarmentCategory::Tops, QStringList{QStringLiteral("#6f8a4e")}, QStringList(),
                        QStringList(), std::nullopt, now, QStringLiteral("ready"), QString(), FormPhoto));
         }},
        {QStringLiteral("add on a proposal"), [&] { return pressAddOnProposal(); }},
        {QStringLiteral("edit then save on a proposal"),
         [&] {
             const ProposalDraft draft = proposal();
             auto piece = std::make_shared<Garment>(
                 QStringLiteral("Rust wool cardigan"), QStringLiteral("Wool"), QStringLiteral("Cos"),
                 draft.category, draft.colors, draft.seasons, draft.tags, draft.cost, now,
                 QStringLiteral("ready"), QString(), draft.imageName, draft.sourceURL);
             // Unlike "add on a proposal", this passes a filled-in piece and no message id.
             return engine().addProposal(draft, piece).ok();
         }},
        {QStringLiteral("store a lens run"),
         [&] {
             LensResult result;
             result.title = QStringLiteral("Calm day");
             result.pieces = {ShirtID, CoatID};
             return lenschanges::storeLensRun(s, lens, result);
         }},
        {QStringLiteral("save a new lens"),
         [&] {
             return lenschanges::saveNewLens(
                 s, std::make_shared<CustomLens>(QStringLiteral("Rain"), QStringLiteral("Dry days"),
                                                 QStringLiteral("Keep me dry."), Tone::Sage,
                                                 QStringLiteral("cloud"), ResultKind::Outfit));
         }},
        {QStringLiteral("delete a lens with its runs"), [&] { return lenschanges::deleteLens(s, lens.id); }},
        {QStringLiteral("move drafts to the closet"),
         [&] {
             return closetchanges::moveDraftsToCloset(s, {s.garment(TeeDraftID), s.garment(JacketDraftID)},
                                                      now);
         }},
        {QStringLiteral("fill in a draft and add it"),
         [&] {
             const GarmentPtr draft = s.garment(TeeDraftID);
             return closetchanges::moveDraftToCloset(s, draft, checkedFields(*draft), now);
         }},
        {QStringLiteral("discard a draft"),
         [&] { return closetchanges::discardDraft(s, photos, s.garment(TeeDraftID)); }},
        {QStringLiteral("clear everything"), [&] { return clearEverything(s, photos); }},
        {QStringLiteral("new chat"),
         [&] {
             engine().clear();
             // Succeeds only if the clear leaves no chat messages and the store reports no
             // changes.
             return s.chatMessages().isEmpty() && !s.hasChanges();
         }},
    };
    const auto found = operations.find(name);
    // An unknown name returns false without running anything.
    return found != operations.end() && found->second();
}

bool StoreOperations::pressAddOnProposal()
{
    return engine().addProposal(proposal(), nullptr, AnswerID).ok();
}

qsizetype StoreOperations::pieceCount() const
{
    return store().garments().size();
}

QStringList StoreOperations::records() const
{
    QStringList lines;
    // Each record becomes one '|'-joined line that starts with its kind. List fields are
    // comma-joined and dates are epoch milliseconds.
    for (const GarmentPtr &g : store().garments()) {
        const Garment::Row &r = g->row();
        lines.append(QStringList{QStringLiteral("piece"), r.id.toString(QUuid::WithoutBraces), r.name,
                                 r.material, r.brand, r.categoryRaw, r.colors.join(u','),
                                 r.seasons.join(u','), r.tags.join(u','),
                                 r.cost ? QString::number(*r.cost) : QStringLiteral("-"), ms(r.addedAt),
                                 r.statusRaw, r.notes, text(r.imagePath), text(r.sourceURL)}
                         .join(u'|'));
    }
    for (const CustomLensPtr &l : store().customLenses()) {
        const CustomLens::Row &r = l->row();
        lines.append(QStringList{QStringLiteral("lens"), r.id.toString(QUuid::WithoutBraces), r.name,
                                 r.tagline, r.prompt, r.toneRaw, r.icon, r.kindRaw, ms(r.createdAt)}
                         .join(u'|'));
    }
    for (const LensRunPtr &run : store().lensRuns())
        lines.append(QStringList{QStringLiteral("run"), run->lensId(), ms(run->ranAt()),
                                 QString::fromUtf8(run->resultJSON())}
                         .join(u'|'));
    for (const ChatMessagePtr &m : store().chatMessages()) {
        const ChatMessage::Row &r = m->row();
        lines.append(QStringList{QStringLiteral("message"), r.id.toString(QUuid::WithoutBraces), r.roleRaw,
                                 ms(r.createdAt), r.text, r.imageNames.join(u','), r.links.join(u','),
                                 QString::fromUtf8(r.cardsData)}
                         .join(u'|'));
    }
    // A new record's id is made afresh on every run.
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    // Each uuid is upper-cased; one starting with the fixture prefix is kept and any other becomes
    // NEW. For example, "piece|1a2b…|Piece 0|…" becomes "piece|NEW|Piece 0|…". Photo names match
    // as well and keep their fixed ids.
    for (QString &line : lines) {
        QString out;
        qsizetype from = 0;
        for (auto it = uuid.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // Copies the text between the previous match and this one unchanged.
            out += line.mid(from, match.capturedStart() - from);
            const QString id = match.captured().toUpper();
            out += id.startsWith(QLatin1String("51C00000-")) ? id : QStringLiteral("NEW");
            from = match.capturedEnd();
        }
        // Appends whatever follows the last match; a line with no uuid is left as it was.
        line = out + line.mid(from);
    }
    // Sorted so the store's record order does not affect comparisons.
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList StoreOperations::photoFiles() const
{
    // Only regular files, sorted by name; subdirectories are not listed.
    QStringList files = QDir(images().directory()).entryList(QDir::Files, QDir::Name);
    return files;
}

QStringList StoreOperations::missingPhotos() const
{
    QStringList missing;
    // Every name in the store's photoCounts() is checked; one with no path or no file on disk is
    // reported, and the result is sorted.
    for (const QString &name : store().photoCounts().keys()) {
        const std::optional<QString> path = images().pathFor(name);
        if (!path || !QFile::exists(*path))
            missing.append(name);
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

} // namespace testsupport
