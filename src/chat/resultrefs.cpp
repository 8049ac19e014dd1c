#include "chat/resultrefs.h"

#include <QJsonArray>
#include <QUuid>

namespace {
// Every element must be a text; anything else gives no handles at all. Only
// the first maxLayoutPieces are kept.
QStringList textArray(const QJsonValue &value)
{
    if (!value.isArray())
        return {};
    QStringList texts;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return {};
        if (texts.size() < maxLayoutPieces)
            texts.append(element.toString());
    }
    return texts;
}
} // namespace

std::optional<LookRef> lookRef(const QJsonObject &object, const PieceResolver &resolve)
{
    QList<QUuid> pieces;
    for (const QString &handle : textArray(object.value(QLatin1String("pieces"))))
        if (const GarmentPtr piece = resolve(handle))
            pieces.append(piece->id());
    const QJsonValue title = object.value(QLatin1String("title"));
    if (pieces.isEmpty() || !title.isString())
        return std::nullopt;
    LookRef look;
    look.id = QUuid::createUuid();
    look.title = title.toString();
    look.note = argText(QStringLiteral("note"), object);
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
    item.reason = object.value(QLatin1String("reason")).toString();
    item.flag =
        editflag::fromRaw(object.value(QLatin1String("flag")).toString()).value_or(EditFlag::Duplicate);
    return item;
}
