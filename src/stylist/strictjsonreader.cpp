#include "stylist/strictjsonreader.h"

#include "base/textcount.h"
#include "base/utf8.h"
#include "model/answerlimits.h"
#include "stylist/localmodelerror.h"
#include "stylist/threadjsonparser.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <memory>
#include <simdjson.h>

namespace {
QString describe(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QStringLiteral("the number ") + QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void mismatch(const QString &path, const QString &expected, const QJsonValue &found)
{
    if (found.isNull())
        throw ResultDecodeError(ResultDecodeError::Kind::ValueNotFound, path,
                                QStringLiteral("expected %1 but found null").arg(expected));
    throw ResultDecodeError(ResultDecodeError::Kind::TypeMismatch, path,
                            QStringLiteral("expected %1 but found %2").arg(expected, describe(found)));
}

QString textAt(const QJsonValue &v, const QString &path)
{
    if (!v.isString())
        mismatch(path, QStringLiteral("a text"), v);
    return v.toString();
}

qint64 integerAt(const QJsonValue &v, const QString &path)
{
    // toInteger takes a double only when it is integral and in range.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    if (v.isDouble()) {
        const qint64 i = v.toInteger(sentinel);
        if (i != sentinel || v.toDouble() == double(sentinel))
            return i;
    }
    mismatch(path, QStringLiteral("an integer"), v);
}
// Takes one from `left` for `e` and for each object and list inside it;
// false once `left` runs out. simdjson's parser has bounded the depth
// (Qt's own limit, 1024 levels), so the recursion is too.
bool containersWithin(simdjson::dom::element e, qsizetype &left)
{
    switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
        if (--left < 0)
            return false;
        const simdjson::dom::array array = e.get_array().value_unsafe();
        for (const simdjson::dom::element child : array) {
            if (!containersWithin(child, left))
                return false;
        }
        return true;
    }
    case simdjson::dom::element_type::OBJECT: {
        if (--left < 0)
            return false;
        const simdjson::dom::object object = e.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair field : object) {
            if (!containersWithin(field.value, left))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// Whether the objects and lists of `json` stay within `containers` and
// nest at most `depth` deep: counted over its characters outside its texts,
// with nothing allocated, so a text that would cost Qt's parser hundreds of
// megabytes costs one pass. (Not JSON is left to the parser.)
bool treeWithin(QStringView json, qsizetype containers, int depth)
{
    int level = 0;
    bool inText = false;
    const QChar *const end = json.data() + json.size();
    for (const QChar *p = json.data(); p < end; ++p) {
        const char16_t c = p->unicode();
        if (inText) {
            if (c == u'\\')
                ++p; // the escaped character, a quote or a backslash among them
            else if (c == u'"')
                inText = false;
            continue;
        }
        switch (c) {
        case u'"':
            inText = true;
            break;
        case u'[':
        case u'{':
            if (--containers < 0 || ++level > depth)
                return false;
            break;
        case u']':
        case u'}':
            --level;
            break;
        default:
            break;
        }
    }
    return true;
}

// Refuses, before Qt's parser builds its tree, an answer whose tree would
// cost far more than its text: what Qt spends grows with the number of
// objects and lists, which simdjson's DOM counts (and it validates as it
// reads). An answer simdjson refuses is left to Qt's parser when it is
// short enough that no tree of it can be costly; a longer one is refused
// as not JSON.
void refuseCostlyTree(const QByteArray &json)
{
    std::unique_ptr<simdjson::dom::parser> spare;
    ThreadJsonParser use(spare);
    simdjson::dom::parser &parser = use.parser();
    static_assert(simdjson::DEFAULT_MAX_DEPTH == 1024, "Qt's parser stops at 1024 levels too");
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(json.constData(), size_t(json.size())).get(root);
    if (error) {
        if (QString::fromUtf8(json).size() * qsizetype(sizeof(QChar)) <=
            answerlimits::typedAnswerUncountedBytes)
            return;
        throw ResultDecodeError(ResultDecodeError::Kind::DataCorrupted, {},
                                QStringLiteral("the text is not valid JSON (%1)")
                                    .arg(QString::fromUtf8(simdjson::error_message(error))));
    }
    qsizetype left = answerlimits::typedAnswerContainers;
    if (!containersWithin(root, left))
        LocalModelError::refuseTooLarge("the objects and lists of a typed answer");
}
} // namespace

QJsonObject StrictJsonReader::parseObject(const QByteArray &answer)
{
    // A lone surrogate reads as U+FFFD: Qt's parser would keep the half,
    // which the store would pair with its neighbour. (Copied only then.)
    QByteArray json = answer;
    replaceLoneSurrogateEscapes(json);
    refuseCostlyTree(json);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ResultDecodeError(ResultDecodeError::Kind::DataCorrupted, {},
                                QStringLiteral("the text is not valid JSON (%1 at offset %2)")
                                    .arg(error.errorString())
                                    .arg(error.offset));
    if (!doc.isObject())
        throw ResultDecodeError(ResultDecodeError::Kind::TypeMismatch, {},
                                QStringLiteral("expected an object but found a list"));
    return doc.object();
}

std::optional<QJsonDocument> StrictJsonReader::parseWithinLimits(QStringView json)
{
    // Qt's parser stops at this depth itself, but only after it has built
    // everything above it.
    constexpr int qtParserDepth = 1024;
    if (json.size() * qsizetype(sizeof(QChar)) > answerlimits::typedAnswerBytes ||
        !treeWithin(json, answerlimits::typedAnswerContainers, qtParserDepth))
        return std::nullopt;
    QByteArray bytes = json.toUtf8();
    replaceLoneSurrogateEscapes(bytes);
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}

QString StrictJsonReader::keyPath(const QString &key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

QString StrictJsonReader::elementPath(const QString &key, qsizetype index) const
{
    return keyPath(key) + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QJsonValue StrictJsonReader::value(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        throw ResultDecodeError(ResultDecodeError::Kind::KeyNotFound, keyPath(key),
                                QStringLiteral("the key \"%1\" is missing").arg(key));
    return it.value();
}

QJsonArray StrictJsonReader::list(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isArray())
        mismatch(keyPath(key), QStringLiteral("a list"), v);
    return v.toArray();
}

QJsonObject StrictJsonReader::objectAt(const QJsonValue &v, const QString &path)
{
    if (!v.isObject())
        mismatch(path, QStringLiteral("an object"), v);
    return v.toObject();
}

QString StrictJsonReader::text(const QString &key) const
{
    return textAt(value(key), keyPath(key));
}

qint64 StrictJsonReader::integer(const QString &key) const
{
    return integerAt(value(key), keyPath(key));
}

QString StrictJsonReader::text(const QString &key, qsizetype maxLength) const
{
    return clippedText(text(key), maxLength);
}

QStringList StrictJsonReader::texts(const QString &key) const
{
    const QJsonArray array = list(key);
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out << textAt(array.at(i), elementPath(key, i));
    return out;
}

QStringList StrictJsonReader::texts(const QString &key, qsizetype maxCount, qsizetype maxLength) const
{
    const QJsonArray array = list(key);
    const qsizetype count = qMin(array.size(), maxCount);
    QStringList out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out << clippedText(textAt(array.at(i), elementPath(key, i)), maxLength);
    return out;
}

QList<qint64> StrictJsonReader::integers(const QString &key) const
{
    const QJsonArray array = list(key);
    QList<qint64> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out << integerAt(array.at(i), elementPath(key, i));
    return out;
}
