#pragma once

// Reads stored JSON through simdjson's on-demand parser with the conventions
// of jsoncoding.h, for records that may hold texts far longer than anything
// shows: the document's structure is read whole, but a string is left as it
// is stored and unescaped only as far as its cut, so a megabyte costs what
// its first few thousand characters cost. The same reads as
// json::ObjectReader, for values read this way.

#include "model/jsoncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <string>
#include <utility>

namespace json {

// A value of a parsed document: its structure, with each string left where
// it is stored (escaped, in the parsed bytes, which must outlive it).
struct FastValue
{
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    // The first byte after a string's opening quote; a number's or a
    // boolean's first byte.
    const char *string = nullptr;
    QList<FastValue> items;
    QList<std::pair<std::string, FastValue>> fields; // keys unescaped
};

} // namespace json

// Its lists move by their pointers: a long array grows without copying every
// value already read.
Q_DECLARE_TYPEINFO(json::FastValue, Q_RELOCATABLE_TYPE);

namespace json {

// Thrown by the readers below on a text with an escape JSON does not have:
// parseFast then gives none, and Qt's parser says what is wrong.
struct FastRefused
{
};

class FastObjectReader
{
public:
    // Throws JsonDecodeError when the value is not an object.
    FastObjectReader(const FastValue &value, const char *typeName);

    QString string(const char *key) const;
    // As string(key), cut with clippedText at `maxLength`.
    QString text(const char *key, qsizetype maxLength) const;
    std::optional<QString> optionalText(const char *key, qsizetype maxLength) const;
    QUuid uuid(const char *key) const;
    QList<QUuid> uuids(const char *key) const;

    // Reads an array member element by element with read(const FastValue &).
    template <typename Read> auto list(const char *key, Read read) const
    {
        QList<decltype(read(std::declval<const FastValue &>()))> out;
        for (const FastValue &element : array(key).items)
            out.append(read(element));
        return out;
    }

private:
    // The member's value, null included; none when the key is missing.
    const FastValue *find(const char *key) const;
    const FastValue &required(const char *key) const;
    const char *stringStart(const char *key) const;
    const FastValue &array(const char *key) const;
    [[noreturn]] void fail(const char *key, const char *expected) const;

    const FastValue &m_object;
    const char *m_typeName;
};

// The room the parser needs after the bytes: bytes with at least this much
// spare capacity are read in place, so the strings of the structure stay in
// them; others are copied to a buffer the next parse on the thread reuses.
inline constexpr qsizetype fastReadPadding = 64;

// The structure of `bytes`; none when simdjson refuses them.
std::optional<FastValue> parseStructure(const QByteArray &bytes);

// Parses `bytes` as a document whose root `read` reads into a value; none
// when simdjson refuses the bytes (the caller then asks Qt's parser, which
// decides as for every other stored text: it takes a few things simdjson
// does not, such as a byte-order mark). Throws what else `read` throws.
template <typename Read>
auto parseFast(const QByteArray &bytes, Read read)
    -> std::optional<decltype(read(std::declval<const FastValue &>()))>
{
    const std::optional<FastValue> root = parseStructure(bytes);
    if (!root)
        return std::nullopt;
    try {
        return read(*root);
    } catch (const FastRefused &) {
        return std::nullopt;
    }
}

// The string stored from `escaped` (just past its opening quote) on, cut as
// clippedText cuts the whole string at `maxLength` (< 0: not cut); only a
// little past the cut is read. Throws FastRefused on an escape JSON does
// not have.
QString unescapedText(const char *escaped, qsizetype maxLength);

} // namespace json
