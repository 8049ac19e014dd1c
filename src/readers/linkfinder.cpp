#include "readers/linkfinder.h"

#include <algorithm>
#include <array>
#include <optional>

namespace LinkReader {
namespace {

// Characters that end an address: white space, and the marks people put
// around one ("<…>", quotes, CJK brackets).
bool endsLink(QChar c)
{
    if (c.isSpace() || c.category() == QChar::Other_Control)
        return true;
    static const QString stops =
        QStringLiteral("<>\"\u201C\u201D\u2018\u2019\u00AB\u00BB\u3008\u3009\u300A\u300B"
                       "\u300C\u300D\u300E\u300F\u3010\u3011\uFF08\uFF09");
    return stops.contains(c);
}

// Punctuation that closes the sentence rather than the address.
bool isTrailingPunctuation(QChar c)
{
    static const QString marks = QStringLiteral(".,:;!?'*\u2026\u3002\uFF0C");
    return marks.contains(c);
}

bool startsWithAt(const QString &text, qsizetype i, QLatin1StringView word)
{
    return QStringView(text).mid(i).startsWith(word, Qt::CaseInsensitive);
}

// A start that is glued to a word, a domain or a mail address is no start:
// "xhttp://", "shop.www.example", "anna@www.example.com".
bool gluedToPrevious(const QString &text, qsizetype i, bool bareHost)
{
    if (i == 0)
        return false;
    const QChar prev = text.at(i - 1);
    if (prev.isLetterOrNumber() || prev == u'@')
        return true;
    return bareHost && (prev == u'.' || prev == u'-' || prev == u'_' || prev == u'/' || prev == u':');
}

constexpr char16_t brackets[] = {u'(', u')', u'[', u']', u'{', u'}'};
constexpr int bracketKinds = 6;
using BracketCounts = std::array<qsizetype, bracketKinds>;

void count(QChar c, BracketCounts &counts)
{
    for (int k = 0; k < bracketKinds; ++k)
        if (c == brackets[k])
            ++counts[k];
}

// The end of `text`'s [start, end) once trailing punctuation is dropped, and
// closing brackets that have no opening partner inside it ("(see
// shop.com/a)" vs ".../Coat_(wool)"); `counts` are the brackets in [start, end).
qsizetype trimmedEnd(const QString &text, qsizetype start, qsizetype end, BracketCounts counts)
{
    while (end > start) {
        const QChar last = text.at(end - 1);
        bool drop = isTrailingPunctuation(last);
        for (int k = 1; k < bracketKinds; k += 2) {
            if (last == brackets[k] && counts[k] > counts[k - 1]) {
                --counts[k];
                drop = true;
            }
        }
        if (!drop)
            break;
        --end;
    }
    return end;
}

bool isWebUrl(const QUrl &url, bool bareHost)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // "www." alone names no site: a bare host needs a name after it.
    return !bareHost || url.host().mid(4).contains(u'.');
}

QUrl parsed(QStringView candidate, bool bareHost)
{
    return QUrl(bareHost ? QStringLiteral("http://") + candidate.toString() : candidate.toString(),
                QUrl::TolerantMode);
}

// Walks a text's runs of address characters. Every start inside one run
// ends where the run ends, so the run's end, its brackets and where its
// host parts end are found once per run rather than once per start: a
// run of many failed starts ("http://-http://-…") costs its length, not its
// length times the starts.
class Runs
{
public:
    explicit Runs(const QString &text) : m_text(text) {}

    // The end of the run that holds `from`: the first character that ends a link.
    qsizetype end(qsizetype from)
    {
        if (from >= m_scanFrom && from <= m_end)
            return m_end;
        qsizetype end = from;
        while (end < m_text.size() && !endsLink(m_text.at(end)))
            ++end;
        m_scanFrom = from;
        m_end = end;
        m_countBase = m_countPos = -1;
        m_trimKey.reset();
        m_delimFrom = m_delimAt = -1;
        return end;
    }

    // The brackets in [start, end of the run), for starts that only grow.
    BracketCounts counts(qsizetype start)
    {
        if (m_countBase < 0 || start < m_countPos) {
            m_countBase = m_countPos = start;
            m_total = {};
            m_before = {};
            for (qsizetype i = start; i < m_end; ++i)
                count(m_text.at(i), m_total);
        }
        for (; m_countPos < start; ++m_countPos)
            count(m_text.at(m_countPos), m_before);
        BracketCounts c;
        for (int k = 0; k < bracketKinds; ++k)
            c[k] = m_total[k] - m_before[k];
        return c;
    }

    // The trimmed end of [start, end of the run). The trim depends only on
    // the run's tail and the bracket counts, so starts with the same counts
    // share it.
    qsizetype trimmed(qsizetype start)
    {
        const BracketCounts c = counts(start);
        if (!m_trimKey || *m_trimKey != c || m_trimmed <= start) {
            m_trimKey = c;
            m_trimmed = trimmedEnd(m_text, start, m_end, c);
        }
        return m_trimmed;
    }

    // The first "/", "?" or "#" at or after `from` (the end of the host
    // part), or the end of the run.
    qsizetype hostPartEnd(qsizetype from)
    {
        if (m_delimFrom >= 0 && from >= m_delimFrom && from <= m_delimAt)
            return m_delimAt;
        qsizetype at = from;
        while (at < m_end && m_text.at(at) != u'/' && m_text.at(at) != u'?' && m_text.at(at) != u'#')
            ++at;
        m_delimFrom = from;
        m_delimAt = at;
        return at;
    }

private:
    const QString &m_text;
    qsizetype m_scanFrom = -1;
    qsizetype m_end = -1;
    qsizetype m_countBase = -1;
    qsizetype m_countPos = -1;
    BracketCounts m_total{};
    BracketCounts m_before{};
    std::optional<BracketCounts> m_trimKey;
    qsizetype m_trimmed = 0;
    qsizetype m_delimFrom = -1;
    qsizetype m_delimAt = -1;
};

} // namespace

QList<QUrl> links(const QString &text)
{
    QList<QUrl> found;
    Runs runs(text);
    QString lastHostPart;
    bool lastBareHost = false;
    bool lastHostPartOk = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        bool bareHost = false;
        qsizetype prefix = 0;
        if ((c == u'h' || c == u'H') && startsWithAt(text, i, QLatin1StringView("https://")))
            prefix = 8;
        else if ((c == u'h' || c == u'H') && startsWithAt(text, i, QLatin1StringView("http://")))
            prefix = 7;
        else if ((c == u'w' || c == u'W') && startsWithAt(text, i, QLatin1StringView("www."))) {
            prefix = 4;
            bareHost = true;
        }
        if (prefix == 0 || gluedToPrevious(text, i, bareHost)) {
            ++i;
            continue;
        }
        runs.end(i + prefix);
        const qsizetype end = runs.trimmed(i);
        if (end - i > prefix) {
            // The scheme and host part alone decide whether the address is
            // valid and has a host (paths, queries and fragments are fixed
            // up, never refused), so a failed start costs only its host part.
            const qsizetype hostEnd = std::min(runs.hostPartEnd(i + (bareHost ? 0 : prefix)), end);
            const QStringView candidate = QStringView(text).sliced(i, end - i);
            const QStringView hostPart = candidate.first(hostEnd - i);
            // Runs of one failed start repeated ask the same question again.
            if (hostPart != lastHostPart || bareHost != lastBareHost) {
                lastHostPart = hostPart.toString();
                lastBareHost = bareHost;
                lastHostPartOk = isWebUrl(parsed(hostPart, bareHost), bareHost);
            }
            if (lastHostPartOk) {
                const QUrl url = parsed(candidate, bareHost);
                if (isWebUrl(url, bareHost)) {
                    found << url;
                    i = end;
                    continue;
                }
            }
        }
        i += prefix;
    }
    return found;
}

} // namespace LinkReader
