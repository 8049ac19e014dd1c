#include "base/textcount.h"

#include <QTextBoundaryFinder>
#include <algorithm>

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
// Characters after it break exactly as they do in the whole text. `floor`
// (zero unless given) when there is none after it.
qsizetype lastSureBoundary(const QString &text, qsizetype at, qsizetype floor = 0)
{
    for (qsizetype i = at; i > floor; --i) {
        const char16_t before = text.at(i - 1).unicode();
        const char16_t after = text.at(i).unicode();
        if (before < 0x300 && after < 0x300 && !(before == u'\r' && after == u'\n'))
            return i;
    }
    return floor;
}

// Where the last `room` code units of `text` (longer than that) start, moved
// on to where a character starts. Only the room before them is read for what
// comes before; a character longer than the room is cut between code points.
qsizetype trailingStart(const QString &text, qsizetype room)
{
    const qsizetype at = text.size() - room;
    qsizetype floor = std::max<qsizetype>(0, at - room);
    if (floor > 0 && text.at(floor).isLowSurrogate())
        --floor;
    const qsizetype from = lastSureBoundary(text, at, floor);
    qsizetype start = at;
    if (from < at) {
        const QStringView window = QStringView(text).sliced(from);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), window.size());
        finder.setPosition(at - from);
        if (!finder.isAtBoundary()) {
            const qsizetype next = finder.toNextBoundary();
            start = next == -1 ? text.size() : from + next;
        }
    }
    if (start >= text.size()) {
        // One character longer than the room: keep whole code points.
        start = at;
        if (text.at(start).isLowSurrogate())
            ++start;
    }
    return start;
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

QString clippedMiddle(const QString &text, qsizetype maxLength, qsizetype *head)
{
    if (text.size() <= maxLength) {
        if (head)
            *head = text.size();
        return text;
    }
    // The ellipsis takes one unit; the start gets the odd one.
    const qsizetype room = std::max<qsizetype>(0, maxLength - 1);
    const qsizetype endRoom = room / 2;
    QString start = clippedText(text, room - endRoom + 1);
    start.chop(1);
    if (head)
        *head = start.size();
    if (endRoom == 0)
        return clippedText(text, maxLength);
    return start + QChar(0x2026) + text.mid(trailingStart(text, endRoom));
}
