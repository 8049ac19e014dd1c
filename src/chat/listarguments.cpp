/*
 * Reads one tool call's list arguments and gathers one note line for each list that came back cut;
 * answer() appends those lines, so it belongs after every read. A note repeated for the same key,
 * limit and kind is kept once.
 */
#include "chat/listarguments.h"

QStringList ListArguments::texts(const QString &key, qsizetype limit, Qt::CaseSensitivity cs)
{
    ArgTexts read = argDistinctTexts(key, m_arguments, limit, cs);
    if (read.cut)
        noteCut(key, limit);
    return read.texts;
}

QStringList ListArguments::firstTexts(const QString &key, qsizetype limit)
{
    // Reading one more than the limit shows whether the list ran over without reading the rest:
    // with limit 3 and five entries, four are read, the fourth is dropped and the cut is noted.
    QStringList texts = argList(key, m_arguments, limit + 1);
    if (texts.size() > limit) {
        texts.removeLast();
        noteCut(key, limit, false);
    }
    return texts;
}

QList<QJsonObject> ListArguments::objects(const QString &key, qsizetype limit)
{
    ArgObjects read = argDistinctObjects(key, m_arguments, limit);
    if (read.cut)
        noteCut(key, limit);
    return read.objects;
}

void ListArguments::noteCut(const QString &key, qsizetype limit, bool different)
{
    const QString line = listCutText(key, limit, different);
    if (!m_cutLines.contains(line))
        m_cutLines.append(line);
}

QString ListArguments::answer(const QString &text) const
{
    if (m_cutLines.isEmpty())
        return text;
    return text + QLatin1Char('\n') + m_cutLines.join(QLatin1Char('\n'));
}
