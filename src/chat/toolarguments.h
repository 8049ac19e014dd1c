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
// of another kind, gives the empty list.
QStringList argOnlyTexts(const QString &key, const QJsonObject &arguments, qsizetype limit);
// The value when it is a finite number; a text such as "40" counts as missing.
std::optional<double> argNumber(const QString &key, const QJsonObject &arguments);
// The value when it is an array whose every element is an object; anything
// else, also an array with one element of another kind, gives the empty list.
QList<QJsonObject> argObjects(const QString &key, const QJsonObject &arguments);
// The same, but no more than the first `limit` objects (every element is
// still checked).
QList<QJsonObject> argObjects(const QString &key, const QJsonObject &arguments, qsizetype limit);
