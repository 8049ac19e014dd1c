#include "base/textcount.h"

#include <QTextBoundaryFinder>

qsizetype characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    // Each character takes at least one code unit: a short text is whole.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

QString clippedText(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    if (maxLength <= 0)
        return {};
    const QString ellipsis = QStringLiteral("…");
    const qsizetype room = maxLength - ellipsis.size();
    if (room <= 0)
        return ellipsis.left(maxLength);
    // Only the start up to the cut is read: whether the cut falls between
    // two characters depends on what comes before it and on the one code
    // point after it (two code units at most), never on anything further.
    const QStringView start = QStringView(text).left(room + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, start.data(), start.size());
    finder.setPosition(room);
    qsizetype end = finder.isAtBoundary() ? room : finder.toPreviousBoundary();
    if (end <= 0) {
        // One character longer than the room: keep whole code points.
        end = room;
        if (text.at(end - 1).isHighSurrogate())
            --end;
    }
    // No space left dangling before the ellipsis.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end) + ellipsis;
}
