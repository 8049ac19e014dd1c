/*
 * Turns streamed JSON into thought text with a small state machine that AnswerThoughtReader keeps
 * between pieces. Outside a string it tracks the stack of open objects and arrays and whether the
 * next string is a key. Inside a string it copies characters out only when that string is a value,
 * and it holds a started backslash escape until all of it has arrived. answerThought runs a fresh
 * reader over a whole text at once.
 */
#include "stylist/answerthought.h"

QString answerThought(const QString &partialJson)
{
    // A fresh reader, so no state from another answer carries over.
    return AnswerThoughtReader().read(partialJson);
}

QString AnswerThoughtReader::read(QStringView piece)
{
    QString out;
    for (const QChar c : piece) {
        if (!m_inText) {
            if (c == u'"') {
                m_inText = true;
                // A string shows only inside some container and only when it is not an object key,
                // so quoted text before the JSON stays hidden.
                m_shown = !m_open.isEmpty() && !(m_open.last() && m_keyNext);
            } else if (c == u'{') {
                m_open.append(true);
                m_keyNext = true;
            } else if (c == u'[') {
                m_open.append(false);
                m_keyNext = false;
            } else if ((c == u'}' || c == u']') && !m_open.isEmpty()) {
                m_open.removeLast();
                m_keyNext = false;
            } else if (c == u':') {
                m_keyNext = false;
            } else if (c == u',' && !m_open.isEmpty()) {
                // After a comma in an object a key follows; in an array another value follows.
                m_keyNext = m_open.last();
            }
            continue;
        }
        if (!m_escape.isEmpty()) {
            m_escape += c;
            // m_escape holds the backslash at index 0 and the escape letter at index 1.
            const QChar kind = m_escape.at(1);
            if (kind == u'u') {
                if (m_escape.size() < 6)
                    continue;
                bool ok = false;
                const ushort code = QStringView(m_escape).sliced(2, 4).toUShort(&ok, 16);
                if (m_shown && ok)
                    out += QChar(code);
            } else if (m_shown) {
                if (kind == u'n')
                    out += u'\n';
                else if (kind == u't')
                    out += u' ';
                else if (kind != u'r' && kind != u'b' && kind != u'f')
                    out += kind;
            }
            m_escape.clear();
            continue;
        }
        if (c == u'"') {
            m_inText = false;
            // A finished value ends its line, so the next value starts on a new one.
            if (m_shown)
                out += u'\n';
        } else if (c == u'\\') {
            m_escape = c;
        } else if (m_shown) {
            out += c;
        }
    }
    return out;
}
