/*
 * Reads typed values from a tool call's JSON arguments: texts, finite numbers, text lists and
 * object lists, some with limits. The forms without a limit pass the largest qsizetype to the
 * limited ones. A value of the wrong kind reads as missing or empty instead of failing. The
 * distinct readers keep each entry where it first stands and report a cut only when a further new
 * entry lies past the limit.
 */
#include "chat/toolarguments.h"

#include "base/textcount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

std::optional<QString> argText(const QString &key, const QJsonObject &arguments)
{
    const QJsonValue value = arguments.value(key);
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    // An empty text reads as missing, so a caller's default applies to "" as to an absent key.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> argText(const QString &key, const QJsonObject &arguments, qsizetype maxLength)
{
    std::optional<QString> text = argText(key, arguments);
    if (text)
        *text = clippedText(*text, maxLength);
    return text;
}

QStringList argList(const QString &key, const QJsonObject &arguments)
{
    // With the largest qsizetype as the limit, texts.size() can never reach it, so nothing is cut.
    return argList(key, arguments, std::numeric_limits<qsizetype>::max());
}

QStringList argList(const QString &key, const QJsonObject &arguments, qsizetype limit)
{
    const QJsonValue value = arguments.value(key);
    QStringList texts;
    if (!value.isArray())
        return texts;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        // The limit is checked before each element, and non-texts don't count: limit 2 over
        // ["a",1,"b","c"] keeps "a" and "b", skips 1, then stops at "c".
        if (texts.size() >= limit)
            break;
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

QStringList argOnlyTexts(const QString &key, const QJsonObject &arguments, qsizetype limit, bool *cut)
{
    if (cut)
        *cut = false;
    const QJsonValue value = arguments.value(key);
    QStringList texts;
    if (!value.isArray())
        return texts;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        // One non-text anywhere, even past the limit, empties the whole result; cut then stays
        // false from its reset above.
        if (!element.isString())
            return {};
        if (texts.size() < limit)
            texts.append(element.toString());
    }
    if (cut)
        *cut = array.size() > limit;
    return texts;
}

ArgTexts argDistinctTexts(const QString &key, const QJsonObject &arguments, qsizetype limit,
                          Qt::CaseSensitivity cs)
{
    ArgTexts read;
    const QJsonValue value = arguments.value(key);
    if (!value.isArray())
        return read;
    QSet<QString> seen;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            continue;
        const QString text = element.toString();
        // Case-insensitive reading lowers each text for the comparison only, so "Red" then "red"
        // keeps "Red".
        const QString compared = cs == Qt::CaseSensitive ? text : text.toLower();
        if (seen.contains(compared))
            continue;
        // The limit is met only by a new entry, so repeats don't set cut: limit 2 over
        // ["a","b","a"] gives false, ["a","b","c"] gives true.
        if (read.texts.size() >= limit) {
            read.cut = true;
            break;
        }
        seen.insert(compared);
        read.texts.append(text);
    }
    return read;
}

ArgObjects argDistinctObjects(const QString &key, const QJsonObject &arguments, qsizetype limit)
{
    ArgObjects read;
    const QJsonValue value = arguments.value(key);
    if (!value.isArray())
        return read;
    const QJsonArray array = value.toArray();
    if (std::any_of(array.begin(), array.end(), [](const QJsonValue &e) { return !e.isObject(); }))
        return read;
    // Compared as their compact text: an object written again is the same
    // text, whatever order its keys were written in.
    QSet<QByteArray> seen;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        const QByteArray compared = QJsonDocument(object).toJson(QJsonDocument::Compact);
        if (seen.contains(compared))
            continue;
        if (read.objects.size() >= limit) {
            read.cut = true;
            break;
        }
        seen.insert(compared);
        read.objects.append(object);
    }
    return read;
}

QString listCutText(const QString &key, qsizetype limit, bool different)
{
    // With key "pieces", limit 64 and different true this reads: The "pieces" list had more than
    // 64 different entries; only the first 64 were used.
    return QStringLiteral("The \"%1\" list had more than %2 %3entries; only the first %2 were used.")
        .arg(key)
        .arg(limit)
        .arg(different ? QStringLiteral("different ") : QString());
}

std::optional<double> argNumber(const QString &key, const QJsonObject &arguments)
{
    const QJsonValue value = arguments.value(key);
    // JSON text cannot carry infinity or NaN, but the on-device tool types
    // build their arguments in code; a card holding such a number could not
    // be written.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

QList<QJsonObject> argObjects(const QString &key, const QJsonObject &arguments)
{
    return argObjects(key, arguments, std::numeric_limits<qsizetype>::max());
}

QList<QJsonObject> argObjects(const QString &key, const QJsonObject &arguments, qsizetype limit)
{
    const QJsonValue value = arguments.value(key);
    QList<QJsonObject> objects;
    if (!value.isArray())
        return objects;
    const QJsonArray array = value.toArray();
    if (std::any_of(array.begin(), array.end(), [](const QJsonValue &e) { return !e.isObject(); }))
        return objects;
    // std::min keeps the loop inside the array when the limit is larger, as with the unlimited
    // overload's maximum.
    const qsizetype kept = std::min(limit, array.size());
    objects.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        objects.append(array.at(i).toObject());
    return objects;
}
