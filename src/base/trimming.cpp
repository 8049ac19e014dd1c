/*
 * Both trims share one template that steps in from each end while the predicate calls a character
 * blank, then cuts once.
 */
#include "base/trimming.h"

namespace {

template <typename Blank> QString trimmed(const QString &text, Blank blank)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    // Stopping at start means an all-blank text is not walked twice and comes back empty.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString trimSpacesAndTabs(const QString &text)
{
    return trimmed(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString trimLineBlanks(const QString &text)
{
    return trimmed(text, [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; });
}
