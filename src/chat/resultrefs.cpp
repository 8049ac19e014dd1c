/*
 * Builds look and edit-item references from a tool call's JSON object, turning piece handles into
 * garment ids through the caller's resolver. Either reader gives nothing when no piece resolves.
 */
#include "chat/resultrefs.h"

#include "base/textcount.h"
#include "model/answerlimits.h"

#include <QUuid>

std::optional<LookRef> lookRef(const QJsonObject &object, const PieceResolver &resolve, bool *piecesCut)
{
    QList<QUuid> pieces;
    bool cut = false;
    // argOnlyTexts gives an empty list when any element is not a text, so one stray number in
    // "pieces" drops the whole look.
    const QStringList handles = argOnlyTexts(QStringLiteral("pieces"), object, maxLayoutPieces, &cut);
    // Only ever set, never cleared, so one flag can gather cuts across several looks.
    if (piecesCut && cut)
        *piecesCut = true;
    // Handles the resolver does not find are skipped; the rest keep their order.
    for (const QString &handle : handles)
        if (const GarmentPtr piece = resolve(handle))
            pieces.append(piece->id());
    const QJsonValue title = object.value(QLatin1String("title"));
    if (pieces.isEmpty() || !title.isString())
        return std::nullopt;
    LookRef look;
    look.id = QUuid::createUuid();
    look.title = clippedText(title.toString(), answerlimits::shortText);
    look.note = argText(QStringLiteral("note"), object, answerlimits::longText);
    look.pieces = pieces;
    return look;
}

std::optional<EditItemRef> editItem(const QJsonObject &object, const PieceResolver &resolve)
{
    const GarmentPtr piece = resolve(object.value(QLatin1String("piece")).toString());
    if (!piece)
        return std::nullopt;
    EditItemRef item;
    item.piece = piece->id();
    item.reason = clippedText(object.value(QLatin1String("reason")).toString(), answerlimits::shortText);
    item.flag =
        editflag::fromRaw(object.value(QLatin1String("flag")).toString()).value_or(EditFlag::Duplicate);
    return item;
}
