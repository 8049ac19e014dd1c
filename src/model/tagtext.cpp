#include "model/tagtext.h"

#include "base/trimming.h"
#include "model/answerlimits.h"

#include <QTextBoundaryFinder>

namespace tagtext {

qsizetype length(const QString &tag)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag.at(i).isHighSurrogate() && i + 1 < tag.size() && tag.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

bool fits(const QString &tag)
{
    // Each code point takes at most two units.
    return tag.size() <= answerlimits::tagLength ||
           (tag.size() <= 2 * answerlimits::tagLength && length(tag) <= answerlimits::tagLength);
}

QString kept(const QString &typed)
{
    return trimSpacesAndTabs(typed).toLower();
}

QString fittingStart(const QString &text, qsizetype room)
{
    if (room <= 0)
        return {};
    // The code unit after `room` code points.
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < room && end < text.size(); ++seen)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
    if (end == text.size())
        return text;
    // Back to where a character ends; a character longer than the room is
    // cut between its code points (never inside a surrogate pair).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(end);
    if (!finder.isAtBoundary()) {
        const qsizetype before = finder.toPreviousBoundary();
        if (before > 0)
            end = before;
    }
    return text.left(end);
}

QString tooLongText()
{
    return QStringLiteral("A tag holds at most %1 characters.").arg(answerlimits::tagLength);
}

} // namespace tagtext
