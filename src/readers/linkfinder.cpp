#include "readers/linkfinder.h"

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

// Drops trailing punctuation, and closing brackets that have no opening
// partner inside the address ("(see shop.com/a)" vs ".../Coat_(wool)").
QString trimTail(QString s)
{
    struct Pair
    {
        QChar open, close;
        qsizetype opens, closes;
    };
    Pair pairs[] = {{u'(', u')', s.count(u'('), s.count(u')')},
                    {u'[', u']', s.count(u'['), s.count(u']')},
                    {u'{', u'}', s.count(u'{'), s.count(u'}')}};
    while (!s.isEmpty()) {
        const QChar last = s.back();
        bool drop = isTrailingPunctuation(last);
        for (Pair &p : pairs) {
            if (last == p.close && p.closes > p.opens) {
                --p.closes;
                drop = true;
            }
        }
        if (!drop)
            break;
        s.chop(1);
    }
    return s;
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

std::optional<QUrl> webAddress(const QString &candidate, bool bareHost)
{
    const QUrl url(bareHost ? QStringLiteral("http://") + candidate : candidate, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    // "www." alone names no site: a bare host needs a name after it.
    if (bareHost && !url.host().mid(4).contains(u'.'))
        return std::nullopt;
    return url;
}

} // namespace

QList<QUrl> links(const QString &text)
{
    QList<QUrl> found;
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
        qsizetype end = i + prefix;
        while (end < n && !endsLink(text.at(end)))
            ++end;
        const QString candidate = trimTail(text.mid(i, end - i));
        if (candidate.size() > prefix) {
            if (const auto url = webAddress(candidate, bareHost)) {
                found << *url;
                i += candidate.size();
                continue;
            }
        }
        i += prefix;
    }
    return found;
}

} // namespace LinkReader
