/*
 * Cuts the JSON object out of a model's answer by narrowing a view, first into a fence and then
 * between braces, and copies only the result.
 */
#include "stylist/extractjson.h"

std::optional<QByteArray> extractJSON(const QString &answer)
{
    static const QString fence = QStringLiteral("```");
    static const QString jsonFence = QStringLiteral("```json");

    // Read in place: only the object cut out is copied, once, as UTF-8.
    QStringView text(answer);
    // The json-tagged fence is used even when a plain fence comes earlier in the text.
    qsizetype at = text.indexOf(jsonFence);
    if (at >= 0) {
        text = text.sliced(at + jsonFence.size());
    } else if ((at = text.indexOf(fence)) >= 0) {
        text = text.sliced(at + fence.size());
    }
    // The closing fence is searched after the opening one; without it, the rest of the text is
    // kept.
    if (const qsizetype close = text.indexOf(fence); close >= 0)
        text.truncate(close);

    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype end = text.lastIndexOf(QLatin1Char('}'));
    // "} then {" has its first "{" after its last "}" and gives none.
    if (open < 0 || end < 0 || open >= end)
        return std::nullopt;
    return text.sliced(open, end - open + 1).toUtf8();
}
