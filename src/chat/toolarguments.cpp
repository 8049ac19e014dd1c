#include "chat/toolarguments.h"

#include "model/fastjsonreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

struct ToolArguments::Document
{
    QByteArray bytes;
    json::FastValue root;
};

namespace {

using json::FastValue;

// Past this depth the text goes to Qt's parser, which has a nesting limit of
// its own; real arguments are a few levels deep.
constexpr int MaxFastDepth = 32;
// A number token of at most this many characters and without an exponent is
// a finite double (an integer one a 64-bit integer) for either parser.
constexpr qsizetype MaxFastNumberLength = 17;

bool isNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

qsizetype numberLength(const char *token)
{
    qsizetype n = 0;
    while (isNumberByte(token[n]))
        ++n;
    return n;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A string whose every escape is one JSON has and that holds no control
// character: Qt's parser reads it as unescapedText does.
bool plainString(const char *at)
{
    for (;;) {
        const auto c = static_cast<unsigned char>(*at);
        if (c == '"')
            return true;
        if (c < 0x20)
            return false;
        if (c != '\\') {
            ++at;
            continue;
        }
        const char escape = at[1];
        if (escape == 'u') {
            if (!isHex(at[2]) || !isHex(at[3]) || !isHex(at[4]) || !isHex(at[5]))
                return false;
            at += 6;
        } else if (std::string_view("\"\\/bfnrt").find(escape) != std::string_view::npos) {
            at += 2;
        } else {
            return false;
        }
    }
}

bool plainKey(const std::string &key)
{
    return std::none_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool plainNumber(const char *token)
{
    const qsizetype n = numberLength(token);
    return n <= MaxFastNumberLength && token[n] != 'e' && token[n] != 'E';
}

// Whether the structure reads as Qt's parser reads its text.
bool plainValue(const FastValue &value, int depth)
{
    if (depth > MaxFastDepth)
        return false;
    switch (value.type) {
    case FastValue::Type::Null:
    case FastValue::Type::Bool:
        return true;
    case FastValue::Type::Number:
        return plainNumber(value.string);
    case FastValue::Type::String:
        return plainString(value.string);
    case FastValue::Type::Array:
        return std::all_of(value.items.begin(), value.items.end(),
                           [&](const FastValue &item) { return plainValue(item, depth + 1); });
    case FastValue::Type::Object:
        return std::all_of(value.fields.begin(), value.fields.end(), [&](const auto &field) {
            return plainKey(field.first) && plainValue(field.second, depth + 1);
        });
    }
    return false;
}

const FastValue *fast(const void *value)
{
    return static_cast<const FastValue *>(value);
}

// The value when it is an array whose every element is of `type`.
const FastValue *arrayOf(const FastValue *value, FastValue::Type type)
{
    if (!value || value->type != FastValue::Type::Array)
        return nullptr;
    const bool uniform = std::all_of(value->items.begin(), value->items.end(),
                                     [&](const FastValue &element) { return element.type == type; });
    return uniform ? value : nullptr;
}

QString fastString(const FastValue &value)
{
    return json::unescapedText(value.string, -1);
}

// As Qt's parser keeps a number: a whole one as a 64-bit integer.
QJsonValue fastNumber(const FastValue &value)
{
    const QByteArray token = QByteArray::fromRawData(value.string, numberLength(value.string));
    if (!token.contains('.'))
        return QJsonValue(token.toLongLong());
    return QJsonValue(token.toDouble());
}

QJsonValue qtValue(const FastValue &value)
{
    switch (value.type) {
    case FastValue::Type::Null:
        return QJsonValue(QJsonValue::Null);
    case FastValue::Type::Bool:
        return QJsonValue(*value.string == 't');
    case FastValue::Type::Number:
        return fastNumber(value);
    case FastValue::Type::String:
        return fastString(value);
    case FastValue::Type::Array: {
        QJsonArray array;
        for (const FastValue &item : value.items)
            array.append(qtValue(item));
        return array;
    }
    case FastValue::Type::Object: {
        // A repeated key: the last one stays, as in Qt's parser.
        QJsonObject object;
        for (const auto &[key, member] : value.fields)
            object.insert(QString::fromStdString(key), qtValue(member));
        return object;
    }
    }
    return {};
}

} // namespace

ToolArguments::ToolArguments(QJsonObject object) : m_object(std::move(object)) {}

ToolArguments::ToolArguments(std::shared_ptr<const Document> document, const void *object)
    : m_document(std::move(document)), m_fast(object)
{}

ToolArguments ToolArguments::fromText(const QString &text)
{
    auto document = std::make_shared<Document>();
    document->bytes = text.toUtf8();
    // Room after the bytes, so the parse reads them in place and the
    // strings it leaves stay with this document.
    document->bytes.reserve(document->bytes.size() + json::fastReadPadding);
    Q_ASSERT(document->bytes.capacity() - document->bytes.size() >= json::fastReadPadding);
    if (std::optional<FastValue> root = json::parseStructure(document->bytes); root && plainValue(*root, 0)) {
        document->root = std::move(*root);
        const FastValue *object = &document->root;
        return ToolArguments(std::move(document), object);
    }
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document->bytes, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return {};
    return parsed.object();
}

QJsonObject ToolArguments::toObject() const
{
    return m_fast ? qtValue(*fast(m_fast)).toObject() : m_object;
}

const void *ToolArguments::fastMember(const QString &key) const
{
    const QByteArray wanted = key.toUtf8();
    const std::string_view name(wanted.constData(), size_t(wanted.size()));
    const FastValue *found = nullptr;
    for (const auto &[field, value] : fast(m_fast)->fields)
        if (field == name)
            found = &value;
    return found;
}

std::optional<QString> ToolArguments::string(const QString &key) const
{
    if (m_fast) {
        const FastValue *value = fast(fastMember(key));
        if (!value || value->type != FastValue::Type::String)
            return std::nullopt;
        return fastString(*value);
    }
    const QJsonValue value = m_object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> ToolArguments::number(const QString &key) const
{
    if (m_fast) {
        const FastValue *value = fast(fastMember(key));
        if (!value || value->type != FastValue::Type::Number)
            return std::nullopt;
        return fastNumber(*value).toDouble();
    }
    const QJsonValue value = m_object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

QStringList ToolArguments::strings(const QString &key, qsizetype limit) const
{
    QStringList texts;
    if (m_fast) {
        const FastValue *value = fast(fastMember(key));
        if (!value || value->type != FastValue::Type::Array)
            return texts;
        for (const FastValue &element : value->items) {
            if (texts.size() >= limit)
                break;
            if (element.type == FastValue::Type::String)
                texts.append(fastString(element));
        }
        return texts;
    }
    const QJsonValue value = m_object.value(key);
    if (!value.isArray())
        return texts;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (texts.size() >= limit)
            break;
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

QStringList ToolArguments::onlyStrings(const QString &key, qsizetype limit) const
{
    QStringList texts;
    if (m_fast) {
        if (const FastValue *array = arrayOf(fast(fastMember(key)), FastValue::Type::String))
            for (qsizetype i = 0; i < std::min(limit, array->items.size()); ++i)
                texts.append(fastString(array->items.at(i)));
        return texts;
    }
    const QJsonValue value = m_object.value(key);
    if (!value.isArray())
        return texts;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return {};
        if (texts.size() < limit)
            texts.append(element.toString());
    }
    return texts;
}

QList<ToolArguments> ToolArguments::objects(const QString &key, qsizetype limit) const
{
    QList<ToolArguments> objects;
    if (m_fast) {
        if (const FastValue *array = arrayOf(fast(fastMember(key)), FastValue::Type::Object))
            for (qsizetype i = 0; i < std::min(limit, array->items.size()); ++i)
                objects.append(ToolArguments(m_document, &array->items.at(i)));
        return objects;
    }
    const QJsonValue value = m_object.value(key);
    if (!value.isArray())
        return objects;
    const QJsonArray array = value.toArray();
    if (std::any_of(array.begin(), array.end(), [](const QJsonValue &e) { return !e.isObject(); }))
        return objects;
    const qsizetype kept = std::min(limit, array.size());
    objects.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        objects.append(array.at(i).toObject());
    return objects;
}

std::optional<QString> argText(const QString &key, const ToolArguments &arguments)
{
    std::optional<QString> text = arguments.string(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

QStringList argList(const QString &key, const ToolArguments &arguments)
{
    return arguments.strings(key, std::numeric_limits<qsizetype>::max());
}

QStringList argList(const QString &key, const ToolArguments &arguments, qsizetype limit)
{
    return arguments.strings(key, limit);
}

std::optional<double> argNumber(const QString &key, const ToolArguments &arguments)
{
    // JSON text cannot carry infinity or NaN, but the on-device tool types
    // build their arguments in code; a card holding such a number could not
    // be written.
    const std::optional<double> number = arguments.number(key);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QList<ToolArguments> argObjects(const QString &key, const ToolArguments &arguments)
{
    return arguments.objects(key, std::numeric_limits<qsizetype>::max());
}

QList<ToolArguments> argObjects(const QString &key, const ToolArguments &arguments, qsizetype limit)
{
    return arguments.objects(key, limit);
}
