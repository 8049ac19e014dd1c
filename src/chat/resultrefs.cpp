#include "chat/resultrefs.h"

#include <QUuid>

std::optional<LookRef> lookRef(const ToolArguments &object, const PieceResolver &resolve)
{
    // Every element must be a text; anything else gives no handles at all.
    QList<QUuid> pieces;
    for (const QString &handle : object.onlyStrings(QStringLiteral("pieces"), maxLayoutPieces))
        if (const GarmentPtr piece = resolve(handle))
            pieces.append(piece->id());
    const std::optional<QString> title = object.string(QStringLiteral("title"));
    if (pieces.isEmpty() || !title)
        return std::nullopt;
    LookRef look;
    look.id = QUuid::createUuid();
    look.title = *title;
    look.note = argText(QStringLiteral("note"), object);
    look.pieces = pieces;
    return look;
}

std::optional<EditItemRef> editItem(const ToolArguments &object, const PieceResolver &resolve)
{
    const GarmentPtr piece = resolve(object.string(QStringLiteral("piece")).value_or(QString()));
    if (!piece)
        return std::nullopt;
    EditItemRef item;
    item.piece = piece->id();
    item.reason = object.string(QStringLiteral("reason")).value_or(QString());
    item.flag = editflag::fromRaw(object.string(QStringLiteral("flag")).value_or(QString()))
                    .value_or(EditFlag::Duplicate);
    return item;
}
