#include "readers/tagmatch.h"

namespace TagMatch {
namespace {

// Says whether a tag starting at `start` and ending at `end` (its first
// ">") holds the needle where an attribute pattern's match would.
class NeedleCheck
{
public:
    NeedleCheck(QStringView subject, QStringView needle) : m_subject(subject), m_needle(needle) {}

    bool mayMatch(qsizetype start, qsizetype end)
    {
        if (m_needle.isEmpty())
            return true;
        // A tag that never closes runs to the end of the text: a match needs
        // the needle somewhere in there. Without this look the pattern would
        // work through every later attribute of such a page up to its
        // backtracking limit.
        if (end < 0)
            return m_subject.sliced(start).contains(m_needle, Qt::CaseInsensitive);
        if (m_subject.sliced(start, end - start).contains(m_needle, Qt::CaseInsensitive))
            return true;
        // A quoted value that runs past ">" ends at the first quote after it;
        // the rest of the match lies before the next ">". Tags in a row with
        // no quote between them share that stretch, so it is looked at once.
        if (m_quoteFrom < 0 || end < m_quoteFrom || end > m_quote) {
            m_quoteFrom = end;
            m_quote = end;
            while (m_quote < m_subject.size() && m_subject[m_quote] != u'"' && m_subject[m_quote] != u'\'')
                ++m_quote;
            const qsizetype close = m_subject.indexOf(u'>', m_quote);
            const qsizetype stop = close < 0 ? m_subject.size() : close;
            m_quoteHolds = m_quote < m_subject.size() &&
                           m_subject.sliced(m_quote, stop - m_quote).contains(m_needle, Qt::CaseInsensitive);
        }
        return m_quoteHolds;
    }

private:
    QStringView m_subject;
    QStringView m_needle;
    qsizetype m_quoteFrom = -1;
    qsizetype m_quote = -1;
    bool m_quoteHolds = false;
};

QRegularExpressionMatch firstIn(QStringView subject, const QRegularExpression &re, QLatin1StringView open,
                                qsizetype from, QRegularExpression::MatchOptions options,
                                QStringView needle = {})
{
    NeedleCheck check(subject, needle);
    qsizetype start = subject.indexOf(open, from, Qt::CaseInsensitive);
    while (start >= 0) {
        const qsizetype end = subject.indexOf(u'>', start);
        if (check.mayMatch(start, end)) {
            QRegularExpressionMatch m = re.match(subject, start, QRegularExpression::NormalMatch,
                                                 options | QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                return m;
        }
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

Scanner::Scanner(const QString &text)
    : m_text(text),
      // The matcher would check the whole rest of the text for valid UTF-16
      // on every attempt, which alone made many tags on a big page
      // quadratic. It is checked once here instead; a text that fails keeps
      // the check (and then every match fails, as it would anyway).
      m_options(QStringView(text).isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                                 : QRegularExpression::NoMatchOption)
{}

QRegularExpressionMatch Scanner::first(const QRegularExpression &re, QLatin1StringView open,
                                       qsizetype from) const
{
    return firstIn(QStringView(m_text), re, open, from, m_options);
}

std::optional<Element> Scanner::element(const QRegularExpression &head, QLatin1StringView open,
                                        QLatin1StringView close, qsizetype from)
{
    // Found once for all the elements of one walk.
    if (close != m_close) {
        m_close = close;
        m_lastClose = m_text.lastIndexOf(close, -1, Qt::CaseInsensitive);
    }
    if (m_lastClose < from)
        return std::nullopt;
    Element e;
    e.head = firstIn(QStringView(m_text).left(m_lastClose), head, open, from, m_options);
    if (!e.head.hasMatch())
        return std::nullopt;
    e.bodyStart = e.head.capturedEnd(0);
    e.bodyEnd = m_text.indexOf(close, e.bodyStart, Qt::CaseInsensitive);
    e.end = e.bodyEnd + close.size();
    return e;
}

QRegularExpressionMatch first(const QString &text, const QRegularExpression &re, QLatin1StringView open,
                              qsizetype from)
{
    return Scanner(text).first(re, open, from);
}

std::optional<Element> element(const QString &text, const QRegularExpression &head, QLatin1StringView open,
                               QLatin1StringView close, qsizetype from)
{
    return Scanner(text).element(head, open, close, from);
}

QRegularExpressionMatch firstWith(const QString &text, const QRegularExpression &re, QLatin1StringView open,
                                  QStringView needle)
{
    const QRegularExpression::MatchOptions options =
        QStringView(text).isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                         : QRegularExpression::NoMatchOption;
    return firstIn(QStringView(text), re, open, 0, options, needle);
}

} // namespace TagMatch
