#pragma once

#include "stylist/resultdecodeerror.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

// Reads a model's JSON answer into a result type, strictly: every key must be
// present with a value of its exact JSON type (a number written as text, a
// single value for a list or a null all fail). Keys nobody asks for are
// ignored. Limits such as list lengths or allowed texts are left to the
// callers, which know what to do with a value outside them.
class StrictJsonReader
{
public:
    explicit StrictJsonReader(QJsonObject object, QString path = {})
        : m_object(std::move(object)), m_path(std::move(path))
    {}

    // Parses bytes that must hold one JSON object, with Qt's parser; an
    // escaped lone surrogate reads as U+FFFD. An answer holding more
    // objects and lists than
    // answerlimits::typedAnswerContainers is refused before Qt's parser
    // builds anything (LocalModelError::tooLarge).
    static QJsonObject parseObject(const QByteArray &json);
    // Parses JSON from outside that is no model's answer (a product page's
    // data) with Qt's parser, held to a typed answer's limits: at most
    // answerlimits::typedAnswerBytes as UTF-16, at most
    // answerlimits::typedAnswerContainers objects and lists, nested no
    // deeper than Qt's parser reads. Past any of them there is none, and
    // nothing of its tree was built; none too for text that is not JSON.
    // An escaped lone surrogate reads as U+FFFD.
    static std::optional<QJsonDocument> parseWithinLimits(QStringView json);

    QString text(const QString &key) const;
    // A text longer than `maxLength` is cut there with an ellipsis
    // (clippedText), so a runaway answer stays a size the screens and the
    // store take in their stride.
    QString text(const QString &key, qsizetype maxLength) const;
    // An integral JSON number (2 or 2.0); 2.5 or "2" fails.
    qint64 integer(const QString &key) const;
    QStringList texts(const QString &key) const;
    // The first `maxCount` texts, each cut at `maxLength`; the rest of the
    // list is not read.
    QStringList texts(const QString &key, qsizetype maxCount, qsizetype maxLength) const;
    QList<qint64> integers(const QString &key) const;

    // The elements of a list of objects, the first `maxCount` of them at
    // most; the rest are not read.
    template <typename T>
    QList<T> objects(const QString &key, qsizetype maxCount = std::numeric_limits<qsizetype>::max()) const
    {
        const QJsonArray array = list(key);
        const qsizetype count = qMin(array.size(), maxCount);
        QList<T> out;
        out.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const QString at = elementPath(key, i);
            out.append(T::read(StrictJsonReader(objectAt(array.at(i), at), at)));
        }
        return out;
    }

private:
    QJsonValue value(const QString &key) const;
    QJsonArray list(const QString &key) const;
    QString keyPath(const QString &key) const;
    QString elementPath(const QString &key, qsizetype index) const;
    static QJsonObject objectAt(const QJsonValue &v, const QString &path);

    QJsonObject m_object;
    QString m_path;
};

// Decodes JSON bytes into a result type T (one that offers T::read). The
// text is read whole: its size is bounded where it is received
// (answerlimits::typedAnswerBytes), what its tree costs by parseObject, and
// T::read keeps the start of long lists.
template <typename T> T decodeResult(const QByteArray &json)
{
    return T::read(StrictJsonReader(StrictJsonReader::parseObject(json)));
}

// Reads generated content (a JSON object) into a result type T.
template <typename T> T readContent(const QJsonObject &content)
{
    return T::read(StrictJsonReader(content));
}

// The reverse of the reader's lists, for a result's generated content.
inline QJsonArray integerArray(const QList<qint64> &numbers)
{
    QJsonArray array;
    for (qint64 n : numbers)
        array.append(n);
    return array;
}

template <typename T> QJsonArray contentArray(const QList<T> &values)
{
    QJsonArray array;
    for (const T &v : values)
        array.append(v.generatedContent());
    return array;
}
