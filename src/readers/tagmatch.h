#pragma once

#include <QLatin1StringView>
#include <QRegularExpression>
#include <QString>
#include <optional>

// The readers' patterns open with a tag start followed by "[^>]*"
// ("<meta[^>]*property…", "<script[^>]*type…>([\s\S]*?)</script>"). Run
// over a whole page as they stand, they retry from every later tag start and
// rescan to the end each time, which a hostile page turns into hours. These
// helpers give the same first match in about linear time:
//   - a match that starts inside a failed tag start's run of non-">"
//     characters would have matched from that earlier start too, so after a
//     failure the search goes on after the next ">";
//   - an element pattern, head then "([\s\S]*?)" then a closing literal, is
//     split: the head is matched in the text before the closing literal's
//     last occurrence (a head ending later has no closing after it), and the
//     body runs to the first closing literal after the head;
//   - the head's backtracking is bounded per attempt (boundedPattern), so one
//     enormous tag costs a bounded amount of work and counts as no match.
namespace TagMatch {

// The pattern with a cap on its backtracking work for one attempt.
QString boundedPattern(const QString &pattern);

// The first match of `re` at or after `from`. `open` is the literal the
// pattern starts with ("<meta"), matched without regard to case as the
// patterns are.
QRegularExpressionMatch first(const QString &text, const QRegularExpression &re, QLatin1StringView open,
                              qsizetype from = 0);

// The same for an attribute pattern ("<meta[^>]*property…KEY…content…")
// whose every match holds `needle` (the KEY) inside its tag, or after a
// quoted value that runs on past the tag's ">": between the first quote
// after that ">" and the next ">". Tags without the needle there are passed
// over without running the pattern, so a page of many other tags costs a
// scan, not a pattern run per tag.
QRegularExpressionMatch firstWith(const QString &text, const QRegularExpression &re, QLatin1StringView open,
                                  QStringView needle);

struct Element
{
    QRegularExpressionMatch head;
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0; // where the closing literal starts
    qsizetype end = 0;     // just after the closing literal
};

// The first element at or after `from`: a match of `head` (which starts with
// `open`), then everything up to the first `close` after it.
std::optional<Element> element(const QString &text, const QRegularExpression &head, QLatin1StringView open,
                               QLatin1StringView close, qsizetype from = 0);

// The same searches for callers that walk one text many times (every
// element of a page): the text is checked for valid UTF-16 once, and the
// last closing literal is found once, instead of at every step. Keeps a
// reference to the text.
class Scanner
{
public:
    explicit Scanner(const QString &text);
    QRegularExpressionMatch first(const QRegularExpression &re, QLatin1StringView open,
                                  qsizetype from = 0) const;
    std::optional<Element> element(const QRegularExpression &head, QLatin1StringView open,
                                   QLatin1StringView close, qsizetype from = 0);

private:
    const QString &m_text;
    QRegularExpression::MatchOptions m_options;
    QLatin1StringView m_close;
    qsizetype m_lastClose = -1;
};

} // namespace TagMatch
