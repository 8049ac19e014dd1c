#pragma once

// The JSON conventions of everything the records store: dates as seconds since
// 2001-01-01 00:00:00 UTC, UUIDs as 36 upper-case characters, absent optionals
// left out, a null read as absent, unknown keys ignored.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <exception>
#include <optional>

// Why a stored JSON value could not be read. Only tests and logs see it.
class JsonDecodeError : public std::exception
{
public:
    explicit JsonDecodeError(QString description)
        : m_description(std::move(description)), m_utf8(m_description.toUtf8())
    {}
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

namespace json {

double fromDate(const QDateTime &date);
QDateTime toDate(double secondsSince2001);

// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
QString fromUuid(const QUuid &uuid);
// Only the 36-character form (either case); anything else is none.
std::optional<QUuid> toUuid(const QString &text);

QJsonArray fromUuids(const QList<QUuid> &uuids);
QJsonArray fromStrings(const QStringList &texts);

// Writes an optional member only when it is present.
void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<double> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<QUuid> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<QDateTime> &value);

// Reads the members of one JSON object. Every read throws JsonDecodeError when
// a required key is missing or null, or a present value has the wrong type.
class ObjectReader
{
public:
    // Throws when the value is not an object.
    explicit ObjectReader(const QJsonValue &value, const char *typeName);

    const QJsonObject &object() const { return m_object; }

    QJsonValue required(const char *key) const;
    // None for a missing key or a null.
    std::optional<QJsonValue> optional(const char *key) const;

    QString string(const char *key) const;
    std::optional<QString> optionalString(const char *key) const;
    // As string(key), cut with clippedText at `maxLength`.
    QString text(const char *key, qsizetype maxLength) const;
    std::optional<QString> optionalText(const char *key, qsizetype maxLength) const;
    double number(const char *key) const;
    std::optional<double> optionalNumber(const char *key) const;
    QUuid uuid(const char *key) const;
    std::optional<QUuid> optionalUuid(const char *key) const;
    QDateTime date(const char *key) const;
    std::optional<QDateTime> optionalDate(const char *key) const;
    QStringList strings(const char *key) const;
    QList<QUuid> uuids(const char *key) const;
    QJsonArray array(const char *key) const;

    // Reads an array member element by element with read(const QJsonValue &).
    template <typename Read> auto list(const char *key, Read read) const
    {
        QList<decltype(read(QJsonValue()))> out;
        for (const QJsonValue &element : array(key))
            out.append(read(element));
        return out;
    }

private:
    [[noreturn]] void fail(const char *key, const char *expected) const;

    QJsonObject m_object;
    const char *m_typeName;
};

// Reads single values; each throws JsonDecodeError on the wrong type.
QString readString(const QJsonValue &value);
QUuid readUuid(const QJsonValue &value);

// The value of an enum read from its raw text with `fromRaw`; any other text
// throws JsonDecodeError naming `typeName`.
template <typename Enum>
Enum readRaw(const QString &raw, std::optional<Enum> (*fromRaw)(const QString &), const char *typeName)
{
    const std::optional<Enum> value = fromRaw(raw);
    if (!value)
        throw JsonDecodeError(QStringLiteral("Cannot initialize %1 from invalid String value.")
                                  .arg(QLatin1StringView(typeName)));
    return *value;
}

// A number JSON can hold, or none for one it cannot (infinite or not a number).
std::optional<double> finiteOrNone(std::optional<double> number);

} // namespace json
