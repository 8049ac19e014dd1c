/*
 * Turns dates, UUIDs and optionals into the JSON forms the records use, and reads them back
 * through ObjectReader. An ObjectReader wraps one object and turns every missing key, null or
 * wrong type into a JsonDecodeError that names the type and the key. Each optional read first
 * checks presence with optional(key) and then reuses the required read, so a present value gets
 * the same checks. Dates travel as seconds from one fixed UTC instant, kept to whole milliseconds.
 */
#include "model/jsoncoding.h"

#include "base/textcount.h"

#include <QTimeZone>
#include <cmath>

namespace json {

namespace {
// Built once on first use; every conversion measures from this one instant.
const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}
} // namespace

double fromDate(const QDateTime &date)
{
    // Counts milliseconds from the reference and gives them as seconds: a date one and a half
    // seconds after the reference gives 1.5, and a date before it gives a negative number.
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime toDate(double secondsSince2001)
{
    // Rounds to the nearest millisecond, so 1.2345 seconds becomes 1235 ms; finer fractions are
    // lost.
    return referenceDate().addMSecs(qint64(std::llround(secondsSince2001 * 1000.0)));
}

QString fromUuid(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> toUuid(const QString &text)
{
    // Only the 36-character dashed form passes; the 38-character braced form and the 32-digit form
    // are refused here before any parsing.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // The parser answers the nil UUID for bad text, so only the nil text itself may read as nil.
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

QJsonArray fromUuids(const QList<QUuid> &uuids)
{
    QJsonArray out;
    for (const QUuid &u : uuids)
        out.append(fromUuid(u));
    return out;
}

QJsonArray fromStrings(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<double> &value)
{
    if (value)
        object.insert(key, *value);
}

std::optional<double> finiteOrNone(std::optional<double> number)
{
    return number && std::isfinite(*number) ? number : std::nullopt;
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QUuid> &value)
{
    if (value)
        object.insert(key, fromUuid(*value));
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QDateTime> &value)
{
    if (value)
        object.insert(key, fromDate(*value));
}

QString readString(const QJsonValue &value)
{
    if (!value.isString())
        throw JsonDecodeError(QStringLiteral("Expected to decode String."));
    return value.toString();
}

QUuid readUuid(const QJsonValue &value)
{
    const std::optional<QUuid> uuid = toUuid(readString(value));
    if (!uuid)
        throw JsonDecodeError(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return *uuid;
}

ObjectReader::ObjectReader(const QJsonValue &value, const char *typeName) : m_typeName(typeName)
{
    if (!value.isObject())
        throw JsonDecodeError(
            QStringLiteral("Expected to decode %1 from an object.").arg(QLatin1String(typeName)));
    m_object = value.toObject();
}

// Every failure message reads "Type.key: reason", for instance "LookRef.title: Expected to decode
// String."
void ObjectReader::fail(const char *key, const char *expected) const
{
    throw JsonDecodeError(QStringLiteral("%1.%2: %3")
                              .arg(QLatin1String(m_typeName), QLatin1String(key), QLatin1String(expected)));
}

QJsonValue ObjectReader::required(const char *key) const
{
    // QJsonObject::value gives an undefined value for a missing key, which keeps it apart from an
    // explicit JSON null.
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isUndefined())
        fail(key, "No value associated with key.");
    if (v.isNull())
        fail(key, "Expected a value but found null instead.");
    return v;
}

std::optional<QJsonValue> ObjectReader::optional(const char *key) const
{
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return v;
}

QString ObjectReader::string(const char *key) const
{
    const QJsonValue v = required(key);
    if (!v.isString())
        fail(key, "Expected to decode String.");
    return v.toString();
}

std::optional<QString> ObjectReader::optionalString(const char *key) const
{
    if (!optional(key))
        return std::nullopt;
    // Calls string(key) again so that a present value of the wrong type still throws rather than
    // reading as none.
    return string(key);
}

QString ObjectReader::text(const char *key, qsizetype maxLength) const
{
    return clippedText(string(key), maxLength);
}

std::optional<QString> ObjectReader::optionalText(const char *key, qsizetype maxLength) const
{
    if (!optional(key))
        return std::nullopt;
    return text(key, maxLength);
}

double ObjectReader::number(const char *key) const
{
    const QJsonValue v = required(key);
    // Infinity and NaN are refused just as non-numbers are, so every number this gives is finite.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        fail(key, "Expected to decode Double.");
    return v.toDouble();
}

std::optional<double> ObjectReader::optionalNumber(const char *key) const
{
    if (!optional(key))
        return std::nullopt;
    return number(key);
}

QUuid ObjectReader::uuid(const char *key) const
{
    const std::optional<QUuid> u = toUuid(string(key));
    if (!u)
        fail(key, "Attempted to decode UUID from invalid UUID string.");
    return *u;
}

std::optional<QUuid> ObjectReader::optionalUuid(const char *key) const
{
    if (!optional(key))
        return std::nullopt;
    return uuid(key);
}

QDateTime ObjectReader::date(const char *key) const
{
    // Far beyond any real date; keeps the millisecond count inside its integer.
    const double seconds = number(key);
    // At the limit, 1e13 s times 1000 is 1e16 ms, about a thousandth of the 9.2e18 a qint64 holds,
    // so the conversion in toDate stays in range.
    if (std::abs(seconds) > 1e13)
        fail(key, "Date out of range.");
    return toDate(seconds);
}

std::optional<QDateTime> ObjectReader::optionalDate(const char *key) const
{
    if (!optional(key))
        return std::nullopt;
    return date(key);
}

QJsonArray ObjectReader::array(const char *key) const
{
    const QJsonValue v = required(key);
    if (!v.isArray())
        fail(key, "Expected to decode Array.");
    return v.toArray();
}

QStringList ObjectReader::strings(const char *key) const
{
    // Each element must be a string; one non-string element fails the whole list.
    return list(key, readString);
}

QList<QUuid> ObjectReader::uuids(const char *key) const
{
    // Each element must be a 36-character UUID string, as toUuid accepts.
    return list(key, readUuid);
}

} // namespace json
