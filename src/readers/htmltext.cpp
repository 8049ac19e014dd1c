#include "readers/htmltext.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

QString decodeEntities(const QString &text)
{
    // "&amp;" goes last so that one pass undoes exactly one level of escaping:
    // "&amp;lt;" becomes "&lt;", not "<".
    static const std::pair<QLatin1StringView, QLatin1StringView> table[] = {
        {QLatin1StringView("&quot;"), QLatin1StringView("\"")},
        {QLatin1StringView("&#39;"), QLatin1StringView("'")},
        {QLatin1StringView("&apos;"), QLatin1StringView("'")},
        {QLatin1StringView("&lt;"), QLatin1StringView("<")},
        {QLatin1StringView("&gt;"), QLatin1StringView(">")},
        {QLatin1StringView("&nbsp;"), QLatin1StringView(" ")},
        {QLatin1StringView("&#x27;"), QLatin1StringView("'")},
        {QLatin1StringView("&#x2F;"), QLatin1StringView("/")},
        {QLatin1StringView("&amp;"), QLatin1StringView("&")},
    };
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out = text;
    for (const auto &[entity, plain] : table)
        out.replace(entity, plain, Qt::CaseSensitive);
    return out;
}

QString cleanText(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    // Unicode white space counts; it is wider than QChar::isSpace (U+180E).
    static const QRegularExpression runs(QStringLiteral("\\s+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    // A regular expression matches nothing in a text that is not valid
    // UTF-16, so a lone surrogate is read first as U+FFFD, as a browser
    // shows it: Qt's UTF-8 encoder writes one in its place (stateless, so a
    // surrogate at the very end is not held back for a next piece), and the
    // decoder keeps a byte order mark at the start, as the text had it.
    if (!QStringView(out).isValidUtf16()) {
        QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QStringDecoder fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                            QStringConverter::Flag::ConvertInitialBom);
        out = fromUtf8(toUtf8(out));
    }
    out.replace(tags, QStringLiteral(" "));
    out = decodeEntities(out);
    // The runs are made single spaces before the ends are trimmed, so both
    // steps share one idea of white space. Control characters go from the
    // ends too: outside text may carry any (U+001D, U+0000 …).
    out.replace(runs, QStringLiteral(" "));
    const auto blank = [](QChar c) { return c == u' ' || c.category() == QChar::Other_Control; };
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && blank(out.at(start)))
        ++start;
    while (end > start && blank(out.at(end - 1)))
        --end;
    return out.sliced(start, end - start);
}
