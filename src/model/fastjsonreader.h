#pragma once

// Reads stored JSON through simdjson with the conventions of jsoncoding.h,
// for records that may hold texts far longer than anything shows: a text is
// converted only as far as its cut, so a megabyte costs what its first few
// thousand characters cost. The same reads as json::ObjectReader, for
// values simdjson parsed.

#include "model/jsoncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <simdjson.h>
#include <string_view>

namespace json {

class FastObjectReader
{
public:
    // Throws JsonDecodeError when the value is not an object.
    FastObjectReader(simdjson::dom::element value, const char *typeName);

    QString string(const char *key) const;
    // As string(key), cut with clippedText at `maxLength`.
    QString text(const char *key, qsizetype maxLength) const;
    std::optional<QString> optionalText(const char *key, qsizetype maxLength) const;
    QUuid uuid(const char *key) const;
    QList<QUuid> uuids(const char *key) const;

    // Reads an array member element by element with read(simdjson::dom::element).
    template <typename Read> auto list(const char *key, Read read) const
    {
        QList<decltype(read(simdjson::dom::element()))> out;
        for (const simdjson::dom::element element : array(key))
            out.append(read(element));
        return out;
    }

private:
    // The member's value, null included; none when the key is missing.
    std::optional<simdjson::dom::element> find(const char *key) const;
    simdjson::dom::element required(const char *key) const;
    // Whether the key is there with a value other than null.
    bool present(const char *key) const;
    std::string_view stringView(const char *key) const;
    simdjson::dom::array array(const char *key) const;
    [[noreturn]] void fail(const char *key, const char *expected) const;

    simdjson::dom::object m_object;
    const char *m_typeName;
};

// A parser per thread, reused: its buffers grow to the largest document the
// thread read and stay, so reading the same document again touches no new
// memory (fresh pages for a few megabytes cost more than parsing them).
simdjson::dom::parser &threadParser();

// Parses `bytes` as a document whose root `read` reads into a value; none
// when simdjson refuses the text (the caller then asks Qt's parser, which
// decides as for every other stored text: it takes a few things simdjson
// does not, such as a lone surrogate escape). Throws what `read` throws.
template <typename Read>
auto parseFast(const QByteArray &bytes, Read read) -> std::optional<decltype(read(simdjson::dom::element()))>
{
    simdjson::dom::element root;
    if (threadParser().parse(bytes.constData(), size_t(bytes.size())).get(root))
        return std::nullopt;
    return read(root);
}

// The first characters of valid UTF-8 `utf8`, cut as clippedText cuts the
// whole text at `maxLength`; only a little past the cut is converted.
QString clippedUtf8(std::string_view utf8, qsizetype maxLength);

} // namespace json
