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

} // namespace TagMatch
