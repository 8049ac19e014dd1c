#include "readers/tagmatch.h"

namespace TagMatch {
namespace {

QRegularExpressionMatch firstIn(QStringView subject, const QRegularExpression &re, QLatin1StringView open,
                                qsizetype from)
{
    qsizetype start = subject.indexOf(open, from, Qt::CaseInsensitive);
    while (start >= 0) {
        QRegularExpressionMatch m = re.match(subject, start, QRegularExpression::NormalMatch,
                                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch())
            return m;
        const qsizetype end = subject.indexOf(u'>', start);
        if (end < 0)
            break;
        start = subject.indexOf(open, end + 1, Qt::CaseInsensitive);
    }
    return {};
}

} // namespace

QString boundedPattern(const QString &pattern)
{
    // Ample for any real tag; a hostile one gives up instead of running on.
    return QStringLiteral("(*LIMIT_MATCH=1000000)") + pattern;
}

QRegularExpressionMatch first(const QString &text, const QRegularExpression &re, QLatin1StringView open,
                              qsizetype from)
{
    return firstIn(QStringView(text), re, open, from);
}

std::optional<Element> element(const QString &text, const QRegularExpression &head, QLatin1StringView open,
                               QLatin1StringView close, qsizetype from)
{
    const qsizetype lastClose = text.lastIndexOf(close, -1, Qt::CaseInsensitive);
    if (lastClose < from)
        return std::nullopt;
    Element e;
    e.head = firstIn(QStringView(text).left(lastClose), head, open, from);
    if (!e.head.hasMatch())
        return std::nullopt;
    e.bodyStart = e.head.capturedEnd(0);
    e.bodyEnd = text.indexOf(close, e.bodyStart, Qt::CaseInsensitive);
    e.end = e.bodyEnd + close.size();
    return e;
}

} // namespace TagMatch
