#include "stylist/answerthought.h"

#include <QVarLengthArray>

QString answerThought(const QString &partialJson)
{
    QString out;
    const qsizetype n = partialJson.size();
    // The open containers, innermost last: true for an object.
    QVarLengthArray<bool, 16> open;
    // In an object, whether the next text is a key.
    bool keyNext = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = partialJson.at(i);
        if (c != u'"') {
            if (c == u'{') {
                open.append(true);
                keyNext = true;
            } else if (c == u'[') {
                open.append(false);
                keyNext = false;
            } else if ((c == u'}' || c == u']') && !open.isEmpty()) {
                open.removeLast();
                keyNext = false;
            } else if (c == u':') {
                keyNext = false;
            } else if (c == u',' && !open.isEmpty()) {
                keyNext = open.last();
            }
            ++i;
            continue;
        }
        const bool shown = !open.isEmpty() && !(open.last() && keyNext);
        bool closed = false;
        ++i;
        while (i < n) {
            const QChar d = partialJson.at(i);
            if (d == u'"') {
                closed = true;
                ++i;
                break;
            }
            if (d != u'\\') {
                if (shown)
                    out += d;
                ++i;
                continue;
            }
            if (i + 1 >= n)
                break; // the escape's second half is still to come
            const QChar e = partialJson.at(i + 1);
            if (e == u'u') {
                if (i + 6 > n)
                    break;
                bool ok = false;
                const ushort code = QStringView(partialJson).mid(i + 2, 4).toUShort(&ok, 16);
                if (shown && ok)
                    out += QChar(code);
                i += 6;
                continue;
            }
            if (shown) {
                if (e == u'n')
                    out += u'\n';
                else if (e == u't')
                    out += u' ';
                else if (e != u'r' && e != u'b' && e != u'f')
                    out += e;
            }
            i += 2;
        }
        if (!closed)
            break;
        if (shown)
            out += u'\n';
    }
    return out;
}
