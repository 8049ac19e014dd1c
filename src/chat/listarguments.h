#pragma once

#include "chat/toolarguments.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The list arguments of one tool call, each read as its different entries
// under a limit (argDistinctTexts, argDistinctObjects). It keeps which lists
// were cut, so the tool's answer says so once for each, at its end.
class ListArguments
{
public:
    explicit ListArguments(const QJsonObject &arguments) : m_arguments(arguments) {}

    QStringList texts(const QString &key, qsizetype limit, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // The first `limit` texts, a repeated one kept each time (a layout's
    // pieces: a handle given twice gives the piece twice); the list is read
    // no further, so repeats cost no more than different texts.
    QStringList firstTexts(const QString &key, qsizetype limit);
    QList<QJsonObject> objects(const QString &key, qsizetype limit);
    // Notes a cut the caller found itself (a list inside an entry).
    void noteCut(const QString &key, qsizetype limit, bool different = true);

    // The answer with a line for each list that was cut after it.
    QString answer(const QString &text) const;

private:
    const QJsonObject &m_arguments;
    QStringList m_cutLines;
};
