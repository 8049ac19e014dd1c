#include "model/fastjsonreader.h"

#include "base/textcount.h"

namespace json {

simdjson::dom::parser &threadParser()
{
    thread_local simdjson::dom::parser parser;
    return parser;
}

QString clippedUtf8(std::string_view utf8, qsizetype maxLength)
{
    // A code unit of UTF-16 takes at most three bytes of UTF-8, so this many
    // bytes, less a character split at their end, still hold more units than
    // the cut reads (maxLength + 1): the cut falls where it falls in the
    // whole text.
    const size_t enough = size_t(qMax<qsizetype>(maxLength, 0) + 3) * 3;
    if (utf8.size() > enough) {
        size_t end = enough;
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        utf8 = utf8.substr(0, end);
    }
    return clippedText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), maxLength);
}

FastObjectReader::FastObjectReader(simdjson::dom::element value, const char *typeName) : m_typeName(typeName)
{
    if (value.get_object().get(m_object))
        throw JsonDecodeError(
            QStringLiteral("Expected to decode %1 from an object.").arg(QLatin1String(typeName)));
}

void FastObjectReader::fail(const char *key, const char *expected) const
{
    throw JsonDecodeError(QStringLiteral("%1.%2: %3")
                              .arg(QLatin1String(m_typeName), QLatin1String(key), QLatin1String(expected)));
}

std::optional<simdjson::dom::element> FastObjectReader::find(const char *key) const
{
    // Qt's parser keeps the last of repeated keys; so does this.
    const std::string_view wanted(key);
    std::optional<simdjson::dom::element> found;
    for (const simdjson::dom::key_value_pair field : m_object) {
        if (field.key == wanted)
            found = field.value;
    }
    return found;
}

simdjson::dom::element FastObjectReader::required(const char *key) const
{
    const std::optional<simdjson::dom::element> found = find(key);
    if (!found)
        fail(key, "No value associated with key.");
    if (found->is_null())
        fail(key, "Expected a value but found null instead.");
    return *found;
}

bool FastObjectReader::present(const char *key) const
{
    const std::optional<simdjson::dom::element> found = find(key);
    return found && !found->is_null();
}

std::string_view FastObjectReader::stringView(const char *key) const
{
    std::string_view text;
    if (required(key).get_string().get(text))
        fail(key, "Expected to decode String.");
    return text;
}

QString FastObjectReader::string(const char *key) const
{
    const std::string_view text = stringView(key);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString FastObjectReader::text(const char *key, qsizetype maxLength) const
{
    return clippedUtf8(stringView(key), maxLength);
}

std::optional<QString> FastObjectReader::optionalText(const char *key, qsizetype maxLength) const
{
    if (!present(key))
        return std::nullopt;
    return text(key, maxLength);
}

QUuid FastObjectReader::uuid(const char *key) const
{
    const std::optional<QUuid> u = toUuid(string(key));
    if (!u)
        fail(key, "Attempted to decode UUID from invalid UUID string.");
    return *u;
}

simdjson::dom::array FastObjectReader::array(const char *key) const
{
    simdjson::dom::array out;
    if (required(key).get_array().get(out))
        fail(key, "Expected to decode Array.");
    return out;
}

QList<QUuid> FastObjectReader::uuids(const char *key) const
{
    return list(key, [](simdjson::dom::element element) {
        std::string_view text;
        if (element.get_string().get(text))
            throw JsonDecodeError(QStringLiteral("Expected to decode String."));
        const std::optional<QUuid> uuid = toUuid(QString::fromUtf8(text.data(), qsizetype(text.size())));
        if (!uuid)
            throw JsonDecodeError(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        return *uuid;
    });
}

} // namespace json
