/*
 * Writes lens results, with their looks and edit items, to JSON and reads them back through
 * ObjectReader, which applies the answer limits to each text field. Reading is all or nothing:
 * read throws on the first fault, and fromJson turns that into none plus a message. fromJsonBytes
 * first parses the bytes and insists on an object before decoding. The hashes cover the same
 * fields as the defaulted equality, with optionals hashed through qHashOptional.
 */
#include "model/lensresult.h"

#include "model/answerlimits.h"
#include "model/hashing.h"
#include "model/jsoncoding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

QJsonObject LookRef::toJson() const
{
    // A look's id is written and read back, so a stored look keeps its id; only a newly made
    // LookRef gets a fresh one.
    QJsonObject o{{QStringLiteral("id"), json::fromUuid(id)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("pieces"), json::fromUuids(pieces)}};
    // An absent note is left out of the object, not written as null.
    json::insertOptional(o, QStringLiteral("note"), note);
    return o;
}

// Texts are cut as a model's answer is where it is read, for runs an older
// version stored whole.
LookRef LookRef::read(const QJsonValue &value)
{
    const json::ObjectReader r(value, "LookRef");
    return LookRef{r.uuid("id"), r.text("title", answerlimits::shortText),
                   r.optionalText("note", answerlimits::longText), r.uuids("pieces")};
}

QJsonObject EditItemRef::toJson() const
{
    return QJsonObject{{QStringLiteral("piece"), json::fromUuid(piece)},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("flag"), editflag::rawValue(flag)}};
}

EditItemRef EditItemRef::read(const QJsonValue &value)
{
    const json::ObjectReader r(value, "EditItemRef");
    const QUuid piece = r.uuid("piece");
    const QString reason = r.text("reason", answerlimits::shortText);
    // The flag must be a raw text that editflag::fromRaw accepts; any other text fails the whole
    // item.
    const EditFlag flag = json::readRaw(r.string("flag"), editflag::fromRaw, "EditFlag");
    return EditItemRef{piece, reason, flag};
}

QList<QUuid> LensResult::namedPieces() const
{
    QList<QUuid> named;
    QSet<QUuid> seen;
    // The seen set keeps each id at its first place: if pieces is [A, B] and an alternate holds
    // [B, C], the result is [A, B, C].
    const auto add = [&](const QUuid &id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            named.append(id);
        }
    };
    for (const QUuid &id : pieces)
        add(id);
    for (const LookRef &look : alternates)
        for (const QUuid &id : look.pieces)
            add(id);
    for (const EditItemRef &item : items)
        add(item.piece);
    for (const LookRef &look : looks)
        for (const QUuid &id : look.pieces)
            add(id);
    return named;
}

QJsonObject LensResult::toJson() const
{
    QJsonArray alternatesJson, itemsJson, looksJson;
    for (const LookRef &l : alternates)
        alternatesJson.append(l.toJson());
    for (const EditItemRef &i : items)
        itemsJson.append(i.toJson());
    for (const LookRef &l : looks)
        looksJson.append(l.toJson());
    // The lists are written even when empty, because read requires each of them; only occasion and
    // scope may be absent.
    QJsonObject o{{QStringLiteral("kind"), resultkind::rawValue(kind)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("note"), note},
                  {QStringLiteral("pieces"), json::fromUuids(pieces)},
                  {QStringLiteral("alternates"), alternatesJson},
                  {QStringLiteral("items"), itemsJson},
                  {QStringLiteral("looks"), looksJson}};
    json::insertOptional(o, QStringLiteral("occasion"), occasion);
    json::insertOptional(o, QStringLiteral("scope"), scope);
    return o;
}

QByteArray LensResult::toJsonBytes() const
{
    // Compact output, with no whitespace between tokens.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

LensResult LensResult::read(const QJsonValue &value)
{
    const json::ObjectReader r(value, "LensResult");
    LensResult result;
    result.kind = json::readRaw(r.string("kind"), resultkind::fromRaw, "ResultKind");
    result.title = r.text("title", answerlimits::shortText);
    result.note = r.text("note", answerlimits::longText);
    // The occasion and the scope are cut at the short limit, like the title, and the note at the
    // long one.
    result.occasion = r.optionalText("occasion", answerlimits::shortText);
    result.pieces = r.uuids("pieces");
    result.alternates = r.list("alternates", LookRef::read);
    result.items = r.list("items", EditItemRef::read);
    result.looks = r.list("looks", LookRef::read);
    result.scope = r.optionalText("scope", answerlimits::shortText);
    return result;
}

std::optional<LensResult> LensResult::fromJson(const QJsonValue &value, QString *error)
{
    try {
        return read(value);
    } catch (const JsonDecodeError &e) {
        if (error)
            *error = e.description();
        return std::nullopt;
    }
}

std::optional<LensResult> LensResult::fromJsonBytes(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    // A parse error is reported with the parser's own message; valid JSON that is an array or a
    // bare value gets a separate message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? parseError.errorString()
                         : QStringLiteral("The data is not a JSON object.");
        return std::nullopt;
    }
    // The same error pointer is passed on, so a decoding fault fills it too.
    return fromJson(doc.object(), error);
}

size_t qHash(const LookRef &look, size_t seed)
{
    return qHashMulti(seed, look.id, look.title, qHashOptional(look.note), look.pieces);
}

size_t qHash(const EditItemRef &item, size_t seed)
{
    return qHashMulti(seed, item.piece, item.reason, editflag::rawValue(item.flag));
}

size_t qHash(const LensResult &r, size_t seed)
{
    return qHashMulti(seed, resultkind::rawValue(r.kind), r.title, r.note, qHashOptional(r.occasion),
                      r.pieces, r.alternates, r.items, r.looks, qHashOptional(r.scope));
}
