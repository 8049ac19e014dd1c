/*
 * Builds the texts of a lens run: a season line from today's date and an optional occasion, the
 * instructions from the persona plus the brief, and the prompt that joins the season line, the
 * listing and a closing request.
 */
#include "stylist/lensbrief.h"

#include "stylist/stylistpersona.h"

namespace lensbrief {

QString season(const QDate &date)
{
    // December, January and February fall to the default, winter, and so does an invalid date,
    // whose month is 0.
    switch (date.month()) {
    case 3:
    case 4:
    case 5:
        return QStringLiteral("spring");
    case 6:
    case 7:
    case 8:
        return QStringLiteral("summer");
    case 9:
    case 10:
    case 11:
        return QStringLiteral("fall");
    default:
        return QStringLiteral("winter");
    }
}

namespace {
// Only spaces and tabs count as blank; a line break is content.
bool isBlank(const QString &s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}
} // namespace

QString seasonLine(const QDate &today, const std::optional<QString> &occasion)
{
    QString line = QStringLiteral("Today is in ") + season(today) + u'.';
    // A blank occasion is dropped: in July, "\t " gives just "Today is in summer.", while "\n"
    // counts as content and is appended.
    if (occasion && !isBlank(*occasion))
        line += QStringLiteral(" The occasion: ") + *occasion + u'.';
    return line;
}

QString instructions(const QString &lensPrompt)
{
    return stylistPersona() + QStringLiteral("\n\nYour brief: ") + lensPrompt;
}

QString prompt(const QString &seasonLine, const QString &listingText)
{
    return seasonLine + QStringLiteral("\n\n") + listingText +
           QStringLiteral("\n\nRead the closet through your brief and answer in the structured form.");
}

} // namespace lensbrief
