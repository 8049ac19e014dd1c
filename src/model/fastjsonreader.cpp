#include "model/fastjsonreader.h"

#include "base/textcount.h"

#include <simdjson.h>
#include <string_view>

namespace json {

namespace {

namespace ondemand = simdjson::ondemand;

static_assert(fastReadPadding == simdjson::SIMDJSON_PADDING);

// simdjson found the bytes malformed while the structure was read.
struct Malformed
{
};

void readValue(ondemand::value value, FastValue &out);

template <typename Result, typename Into> void take(Result &&result, Into &into)
{
    if (std::forward<Result>(result).get(into))
        throw Malformed();
}

void readObject(ondemand::object object, FastValue &out)
{
    out.type = FastValue::Type::Object;
    // Room for a small object's members at once: growing a list of them
    // copies every key already read.
    out.fields.reserve(4);
    for (auto field : object) {
        std::string_view key;
        take(field.unescaped_key(), key);
        ondemand::value value;
        take(field.value(), value);
        out.fields.append({std::string(key), FastValue()});
        readValue(value, out.fields.last().second);
    }
}

void readValue(ondemand::value value, FastValue &out)
{
    ondemand::json_type type;
    take(value.type(), type);
    switch (type) {
    case ondemand::json_type::object: {
        ondemand::object object;
        take(value.get_object(), object);
        readObject(object, out);
        return;
    }
    case ondemand::json_type::array: {
        out.type = FastValue::Type::Array;
        ondemand::array array;
        take(value.get_array(), array);
        for (auto element : array) {
            ondemand::value item;
            take(element, item);
            out.items.append(FastValue());
            readValue(item, out.items.last());
        }
        return;
    }
    case ondemand::json_type::string: {
        // Left as stored: the bytes are read only when the text is asked for.
        out.type = FastValue::Type::String;
        ondemand::raw_json_string raw;
        take(value.get_raw_json_string(), raw);
        out.string = raw.raw();
        return;
    }
    case ondemand::json_type::number: {
        out.type = FastValue::Type::Number;
        out.string = value.raw_json_token().data();
        double number;
        take(value.get_double(), number);
        return;
    }
    case ondemand::json_type::boolean: {
        out.type = FastValue::Type::Bool;
        out.string = value.raw_json_token().data();
        bool flag;
        take(value.get_bool(), flag);
        return;
    }
    case ondemand::json_type::null: {
        bool null = false;
        take(value.is_null(), null);
        if (!null)
            throw Malformed();
        out.type = FastValue::Type::Null;
        return;
    }
    }
}

// The value of hexadecimal digits `at`, or -1.
int hexValue(const char *at)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = at[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

std::optional<FastValue> parseStructure(const QByteArray &bytes)
{
    // Reused per thread: their buffers grow to the largest document the
    // thread read and stay, so reading the same document again touches no
    // new memory (fresh pages for a few megabytes cost more than reading
    // them).
    thread_local ondemand::parser parser;
    thread_local std::string padded;

    // simdjson reads a little past the end of the bytes: those kept with
    // room after them are read where they are, others from a copy.
    const auto size = size_t(bytes.size());
    simdjson::padded_string_view view;
    if (size_t(bytes.capacity()) >= size + simdjson::SIMDJSON_PADDING) {
        view = simdjson::padded_string_view(bytes.constData(), size, size_t(bytes.capacity()));
    } else {
        padded.reserve(size + simdjson::SIMDJSON_PADDING);
        padded.assign(bytes.constData(), size);
        view = simdjson::padded_string_view(padded.data(), size, padded.capacity());
    }

    ondemand::document document;
    if (parser.iterate(view).get(document))
        return std::nullopt;
    // Only an object is read here; Qt's parser says what else is wrong.
    ondemand::object root;
    if (document.get_object().get(root))
        return std::nullopt;
    FastValue out;
    try {
        readObject(root, out);
    } catch (const Malformed &) {
        return std::nullopt;
    }
    // Anything after the root object is Qt's to refuse.
    if (!document.current_location().error())
        return std::nullopt;
    return out;
}

QString unescapedText(const char *escaped, qsizetype maxLength)
{
    // A code unit of UTF-16 takes at most three bytes of UTF-8 (or one
    // escape): reading on until one unit past the cut, the cut falls where
    // it falls in the whole text.
    const qsizetype wanted = maxLength < 0 ? -1 : maxLength + 1;
    QString out;
    const char *at = escaped;
    while (wanted < 0 || out.size() < wanted) {
        const char *end = at;
        // A stretch without escapes, read only as far as the units wanted
        // (a few bytes more, so a stretch is never too short for the
        // character it starts with).
        const char *last = wanted < 0 ? nullptr : at + (wanted - out.size()) * 3 + 3;
        while (*end != '"' && *end != '\\' && end != last)
            ++end;
        if (end == last) {
            while ((static_cast<unsigned char>(*end) & 0xC0) == 0x80)
                --end;
        }
        out.append(QString::fromUtf8(at, end - at));
        at = end;
        if (*at == '"')
            break;
        if (*at != '\\')
            continue;
        const char escape = at[1];
        at += 2;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            out.append(QLatin1Char(escape));
            break;
        case 'b':
            out.append(QLatin1Char('\b'));
            break;
        case 'f':
            out.append(QLatin1Char('\f'));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'u': {
            // Each escape one code unit, as Qt's parser reads them: a
            // surrogate pair is two, and a lone surrogate stays as it is.
            const int unit = hexValue(at);
            if (unit < 0)
                throw FastRefused();
            at += 4;
            out.append(QChar(char16_t(unit)));
            break;
        }
        default:
            throw FastRefused();
        }
    }
    return maxLength < 0 ? out : clippedText(out, maxLength);
}

FastObjectReader::FastObjectReader(const FastValue &value, const char *typeName)
    : m_object(value), m_typeName(typeName)
{
    if (value.type != FastValue::Type::Object)
        throw JsonDecodeError(
            QStringLiteral("Expected to decode %1 from an object.").arg(QLatin1String(typeName)));
}

void FastObjectReader::fail(const char *key, const char *expected) const
{
    throw JsonDecodeError(QStringLiteral("%1.%2: %3")
                              .arg(QLatin1String(m_typeName), QLatin1String(key), QLatin1String(expected)));
}

const FastValue *FastObjectReader::find(const char *key) const
{
    // Qt's parser keeps the last of repeated keys; so does this.
    const std::string_view wanted(key);
    const FastValue *found = nullptr;
    for (const auto &[name, value] : m_object.fields) {
        if (name == wanted)
            found = &value;
    }
    return found;
}

const FastValue &FastObjectReader::required(const char *key) const
{
    const FastValue *found = find(key);
    if (!found)
        fail(key, "No value associated with key.");
    if (found->type == FastValue::Type::Null)
        fail(key, "Expected a value but found null instead.");
    return *found;
}

const char *FastObjectReader::stringStart(const char *key) const
{
    const FastValue &value = required(key);
    if (value.type != FastValue::Type::String)
        fail(key, "Expected to decode String.");
    return value.string;
}

QString FastObjectReader::string(const char *key) const
{
    return unescapedText(stringStart(key), -1);
}

QString FastObjectReader::text(const char *key, qsizetype maxLength) const
{
    return unescapedText(stringStart(key), maxLength);
}

std::optional<QString> FastObjectReader::optionalText(const char *key, qsizetype maxLength) const
{
    const FastValue *found = find(key);
    if (!found || found->type == FastValue::Type::Null)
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

const FastValue &FastObjectReader::array(const char *key) const
{
    const FastValue &value = required(key);
    if (value.type != FastValue::Type::Array)
        fail(key, "Expected to decode Array.");
    return value;
}

QList<QUuid> FastObjectReader::uuids(const char *key) const
{
    return list(key, [](const FastValue &element) {
        if (element.type != FastValue::Type::String)
            throw JsonDecodeError(QStringLiteral("Expected to decode String."));
        const std::optional<QUuid> uuid = toUuid(unescapedText(element.string, -1));
        if (!uuid)
            throw JsonDecodeError(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        return *uuid;
    });
}

} // namespace json
