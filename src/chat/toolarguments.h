#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A tool call's arguments: a JSON object as the model sent it, or as the
// on-device tool types build it in code.
//
// The model's text is read where it stands: its whole structure is checked,
// but a text member is unescaped only when a tool asks for it, so a list far
// longer than a tool reads costs little more than the bytes themselves. A
// text that reader cannot take as surely as Qt's parser would (a number with
// an exponent, deep nesting, a control character in a string) is parsed by
// Qt's parser instead; either way the arguments hold what Qt's parser reads.
class ToolArguments
{
public:
    ToolArguments() = default;
    // Arguments built in code (implicit, so every object is a set of them).
    ToolArguments(QJsonObject object);
    // The JSON object `text` holds; no arguments when it holds anything else.
    static ToolArguments fromText(const QString &text);

    // The whole object, as Qt's parser reads the text.
    QJsonObject toObject() const;
    // Whether the text was read in place rather than by Qt's parser.
    bool readInPlace() const { return m_fast != nullptr; }

    // The member when it is a text, the empty text included. Of repeated
    // keys the last counts, as in Qt's parser.
    std::optional<QString> string(const QString &key) const;
    // The member when it is a number.
    std::optional<double> number(const QString &key) const;
    // The text elements of an array member, in order, at most `limit`; other
    // elements are skipped. Empty when the member is no array.
    QStringList strings(const QString &key, qsizetype limit) const;
    // The same, but any element that is not a text gives the empty list.
    QStringList onlyStrings(const QString &key, qsizetype limit) const;
    // The first `limit` elements of an array member whose every element is
    // an object; anything else gives the empty list.
    QList<ToolArguments> objects(const QString &key, qsizetype limit) const;

private:
    struct Document;
    ToolArguments(std::shared_ptr<const Document> document, const void *object);
    const void *fastMember(const QString &key) const;

    QJsonObject m_object;
    // Read from text: the object is m_fast, a value of m_document's
    // structure (named only in the source, so no parser names come along
    // with this header).
    std::shared_ptr<const Document> m_document;
    const void *m_fast = nullptr;
};

// Readers for a tool's arguments. A value of the wrong kind never fails a
// call: it reads as missing and the tool goes on with its defaults.

// The value when it is a text of at least one character; not trimmed.
std::optional<QString> argText(const QString &key, const ToolArguments &arguments);
// The text elements of an array, in order (empty texts included); anything
// that is not an array gives the empty list.
QStringList argList(const QString &key, const ToolArguments &arguments);
// The same, but no more than the first `limit` texts.
QStringList argList(const QString &key, const ToolArguments &arguments, qsizetype limit);
// The value when it is a finite number; a text such as "40" counts as missing.
std::optional<double> argNumber(const QString &key, const ToolArguments &arguments);
// The value when it is an array whose every element is an object; anything
// else, also an array with one element of another kind, gives the empty list.
QList<ToolArguments> argObjects(const QString &key, const ToolArguments &arguments);
// The same, but no more than the first `limit` objects (every element is
// still checked).
QList<ToolArguments> argObjects(const QString &key, const ToolArguments &arguments, qsizetype limit);
