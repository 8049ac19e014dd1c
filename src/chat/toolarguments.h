#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Readers for a tool call's arguments (a JSON object as Qt's parser reads the
// model's text, or as the on-device tool types build it). A value of the
// wrong kind never fails a call: it reads as missing and the tool goes on
// with its defaults.

// The value when it is a text of at least one character; not trimmed.
std::optional<QString> argText(const QString &key, const QJsonObject &arguments);
// The same, held to `maxLength` code units as a typed answer's texts are: a
// longer text is cut with an ellipsis (see answerlimits). Whatever a card
// shows or the closet keeps of a tool call is read this way.
std::optional<QString> argText(const QString &key, const QJsonObject &arguments, qsizetype maxLength);
// The text elements of an array, in order (empty texts included); anything
// that is not an array gives the empty list.
QStringList argList(const QString &key, const QJsonObject &arguments);
// The same, but no more than the first `limit` texts.
QStringList argList(const QString &key, const QJsonObject &arguments, qsizetype limit);
// The first `limit` elements of an array whose every element is a text (every
// element is still checked); anything else, also an array with one element
// of another kind, gives the empty list. `cut`, when given, says whether
// elements past them were left out.
QStringList argOnlyTexts(const QString &key, const QJsonObject &arguments, qsizetype limit,
                         bool *cut = nullptr);

// A list argument as the tools read it, as a search reads its words: the
// different entries, each kept once where it first stands, no more than a
// limit of them; `cut` says whether a further different entry was left out.
// A model caught in a repetition loop writes one entry thousands of times,
// and the tool then costs what the different entries cost.
struct ArgTexts
{
    QStringList texts;
    bool cut = false;
};
// The text elements (others are skipped), compared with `cs`; the first
// spelling of each is kept.
ArgTexts argDistinctTexts(const QString &key, const QJsonObject &arguments, qsizetype limit,
                          Qt::CaseSensitivity cs = Qt::CaseSensitive);
struct ArgObjects
{
    QList<QJsonObject> objects;
    bool cut = false;
};
// The objects of an array whose every element is an object (every element is
// still checked; anything else gives none), the same object written again
// read once.
ArgObjects argDistinctObjects(const QString &key, const QJsonObject &arguments, qsizetype limit);
// The line a tool's answer ends with when the list under `key` had more than
// `limit` entries (`different` ones, when repeats were read once).
QString listCutText(const QString &key, qsizetype limit, bool different = true);
// The value when it is a finite number; a text such as "40" counts as missing.
std::optional<double> argNumber(const QString &key, const QJsonObject &arguments);
// The value when it is an array whose every element is an object; anything
// else, also an array with one element of another kind, gives the empty list.
QList<QJsonObject> argObjects(const QString &key, const QJsonObject &arguments);
// The same, but no more than the first `limit` objects (every element is
// still checked).
QList<QJsonObject> argObjects(const QString &key, const QJsonObject &arguments, qsizetype limit);
