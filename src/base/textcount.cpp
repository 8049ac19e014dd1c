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

namespace {

// The last position at or before `at` that is a character boundary whatever
// comes before it: two code units below U+0300 in a row (no combining marks,
// joiners, regional indicators or prefixes among them) other than CR LF.
// Characters after it break exactly as they do in the whole text. Zero when
// there is none.
qsizetype lastSureBoundary(const QString &text, qsizetype at)
{
    for (qsizetype i = at; i > 0; --i) {
        const char16_t before = text.at(i - 1).unicode();
        const char16_t after = text.at(i).unicode();
        if (before < 0x300 && after < 0x300 && !(before == u'\r' && after == u'\n'))
            return i;
    }
    return 0;
}

} // namespace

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
    // Of what comes before, only the part after the last sure boundary
    // counts, so the finder reads from there.
    const qsizetype from = lastSureBoundary(text, room);
    qsizetype end = room;
    if (from < room) {
        const QStringView window = QStringView(text).sliced(from, room + 2 - from);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), window.size());
        finder.setPosition(room - from);
        if (!finder.isAtBoundary())
            end = from + finder.toPreviousBoundary();
    }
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
