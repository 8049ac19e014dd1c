/*
 * Each builder maps the model's numbered pieces to garment ids, copies the answer's title and
 * note, and fills a LensResult of its own kind. An outfit needs at least two mapped pieces and a
 * capsule three, or a StylistError is thrown. Alternates and capsule looks with fewer than two
 * pieces left are dropped without error. An edit skips numbers missing from pieceNumbers and
 * garments already listed, and throws only when no item is left.
 */
#include "stylist/lensresultbuilder.h"

#include "model/stylisterror.h"
#include "stylist/closetlisting.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genoutfit.h"

#include <QSet>

namespace lensresultbuilder {

namespace {
LookRef look(const GenLook &answer, QList<QUuid> pieces)
{
    LookRef ref;
    // Each look gets a fresh random id, so building the same answer twice gives different ids.
    ref.id = QUuid::createUuid();
    ref.title = answer.title;
    ref.note = answer.note;
    ref.pieces = std::move(pieces);
    return ref;
}
} // namespace

LensResult outfit(const GenOutfit &answer, const QHash<qint64, GarmentPtr> &pieceNumbers,
                  const std::optional<QString> &occasion)
{
    const QList<QUuid> main = closetlisting::mapPieces(answer.pieces, pieceNumbers);
    // The main look is checked after mapping: fewer than two garment ids throws rather than
    // returning a partial outfit.
    if (main.size() < 2)
        throw StylistError(QStringLiteral("The model didn't return a complete outfit. Run the lens again."));

    LensResult r;
    r.kind = ResultKind::Outfit;
    r.title = answer.title;
    r.note = answer.note;
    r.occasion = occasion;
    r.pieces = main;
    for (const GenLook &alternate : answer.alternates) {
        QList<QUuid> ids = closetlisting::mapPieces(alternate.pieces, pieceNumbers);
        if (ids.size() >= 2)
            r.alternates << look(alternate, std::move(ids));
    }
    return r;
}

LensResult edit(const GenEdit &answer, const QHash<qint64, GarmentPtr> &pieceNumbers)
{
    LensResult r;
    r.kind = ResultKind::Edit;
    r.title = answer.title;
    r.note = answer.note;
    QSet<QUuid> kept;
    for (const GenEditItem &item : answer.items) {
        const auto it = pieceNumbers.constFind(item.piece);
        if (it == pieceNumbers.constEnd())
            continue;
        const QUuid id = it.value()->id();
        // A garment named by more than one item is listed once, with the reason and flag of its
        // first item.
        if (kept.contains(id))
            continue;
        kept.insert(id);
        EditItemRef ref;
        ref.piece = id;
        ref.reason = item.reason;
        // The model may write a flag outside the four; it still lists the piece.
        ref.flag = editflag::fromRaw(item.flag).value_or(EditFlag::Duplicate);
        r.items << ref;
    }
    if (r.items.isEmpty())
        throw StylistError(QStringLiteral("The model didn't suggest any pieces to remove."));
    return r;
}

LensResult capsule(const GenCapsule &answer, const QHash<qint64, GarmentPtr> &pieceNumbers)
{
    const QList<QUuid> set = closetlisting::mapPieces(answer.pieces, pieceNumbers);
    if (set.size() < 3)
        throw StylistError(QStringLiteral(
            "The model didn't return a complete set. Run the lens again, or add more pieces."));

    LensResult r;
    r.kind = ResultKind::Capsule;
    r.title = answer.title;
    r.note = answer.note;
    r.pieces = set;
    const QSet<QUuid> inSet(set.cbegin(), set.cend());
    for (const GenLook &answerLook : answer.looks) {
        QList<QUuid> ids = closetlisting::mapPieces(answerLook.pieces, pieceNumbers);
        // A look may only use pieces of the set: ids outside it are removed before the two-piece
        // test, so a three-piece look with two outside pieces is dropped.
        ids.removeIf([&](const QUuid &id) { return !inSet.contains(id); });
        if (ids.size() >= 2)
            r.looks << look(answerLook, std::move(ids));
    }
    return r;
}

} // namespace lensresultbuilder
