// A model writes the arguments of its tool calls: any text may arrive. The
// readers, the piece handles and the layouts' references must take it all,
// and may only ever name pieces of the closet.
#include "chat/localchatbackend.h"
#include "chat/piecehandles.h"
#include "chat/resultrefs.h"
#include "chat/toolarguments.h"
#include "chat/webtools.h"

#include <QJsonArray>
#include <QSet>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// A small closet whose ids share their first digits, so handles of every
// length are in play.
struct Closet
{
    QList<GarmentPtr> pieces;
    QSet<QUuid> ids;
    PieceHandles handles;

    Closet()
    {
        const char *ids_[] = {"3F2A0000-0000-4000-8000-000000000001", "3F2A1000-0000-4000-8000-000000000002",
                              "3F2A1200-0000-4000-8000-000000000003", "91C00000-0000-4000-8000-000000000004",
                              "ABCDEF01-2345-4678-9ABC-DEF012345678"};
        const char *names[] = {"Linen shirt", "linen shirt", "g91c0", "Wool coat", ""};
        for (int i = 0; i < 5; ++i) {
            Garment::Row row;
            row.id = QUuid::fromString(QLatin1String(ids_[i]));
            row.name = QString::fromUtf8(names[i]);
            row.categoryRaw = QStringLiteral("tops");
            row.statusRaw = QStringLiteral("ready");
            pieces.append(std::make_shared<Garment>(row));
            ids.insert(row.id);
        }
        handles = PieceHandles(pieces);
        for (const GarmentPtr &piece : pieces)
            if (handles.find(handles.handle(*piece)) != piece)
                __builtin_trap();
    }
};

const Closet &closet()
{
    static const Closet c;
    return c;
}

// The first byte picks a frame, so that mutations reach the list, look and
// item readers inside a well-formed object as well as the raw text.
QString framed(const QByteArray &input)
{
    if (input.isEmpty())
        return QString();
    const QString rest = QString::fromUtf8(input.mid(1));
    switch (static_cast<unsigned char>(input.at(0)) % 5) {
    case 1:
        return QStringLiteral("{\"pieces\":[\"") + rest;
    case 2:
        return QStringLiteral("{\"alternates\":[{\"title\":\"t\",\"pieces\":[\"") + rest;
    case 3:
        return QStringLiteral("{\"items\":[{\"piece\":\"") + rest;
    case 4:
        return QStringLiteral("{\"add_tags\":[\"") + rest;
    default:
        return rest;
    }
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Closet &c = closet();
    const QString text = framed(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QJsonObject arguments = LocalChatBackend::toolArguments(text);
    const PieceResolver resolve = [&c](const QString &ref) { return c.handles.find(ref); };

    for (const QString &key : arguments.keys()) {
        if (const auto t = argText(key, arguments))
            check(!t->isEmpty());
        if (const auto n = argNumber(key, arguments))
            check(std::isfinite(*n));
        const QStringList list = argList(key, arguments);
        check(list.size() <= arguments.value(key).toArray().size());
        for (const QJsonObject &object : argObjects(key, arguments)) {
            if (const auto look = lookRef(object, resolve)) {
                check(!look->pieces.isEmpty());
                for (const QUuid &id : look->pieces)
                    check(c.ids.contains(id));
            }
            if (const auto item = editItem(object, resolve))
                check(c.ids.contains(item->piece));
        }
        for (const QString &ref : list)
            if (const GarmentPtr piece = c.handles.find(ref))
                check(c.ids.contains(piece->id()));
    }

    // The raw text as a piece reference, a look and an item of its own.
    if (const GarmentPtr piece = c.handles.find(text))
        check(c.ids.contains(piece->id()));
    if (const auto look = lookRef(arguments, resolve))
        for (const QUuid &id : look->pieces)
            check(c.ids.contains(id));
    if (const auto item = editItem(arguments, resolve))
        check(c.ids.contains(item->piece));

    // A page reference: only the hits and the pasted links are ever named
    // (the tool checks the scheme again before it opens one).
    const QList<SearchHit> hits{
        SearchHit{QStringLiteral("Shirt"), QStringLiteral("https://shop.example/shirt"),
                  QStringLiteral("shop.example"), QString()},
        SearchHit{QStringLiteral("Odd"), QStringLiteral("javascript:alert(1)"), QString(), QString()}};
    const QStringList pasted{QStringLiteral("https://pasted.example/coat")};
    if (const std::optional<QUrl> url = WebTools::resolveLink(text, hits, pasted)) {
        const QString opened = url->toString(QUrl::FullyEncoded);
        check(opened == hits.at(0).url || opened == hits.at(1).url || opened == pasted.first());
    }
    return 0;
}
