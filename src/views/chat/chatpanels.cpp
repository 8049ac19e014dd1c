/*
 * Holds the texts of the chat's panels: a fixed table of the tools chat can use, each with a kind
 * badge and a sentence, and the rules that derive what a row shows from whether the Internet is
 * on. It also spells out how many rows there are, and maps the instructions field between what is
 * typed and what is stored. The table is built once and shared by reference, and the badge,
 * dimming and count all read from it. An empty stored prompt stands for the built-in persona.
 */
#include "views/chat/chatpanels.h"

#include <QStringList>

namespace chatpanels {

const QList<ToolRow> &toolRows()
{
    // Built on the first call and kept for the program's life; callers get a reference to it, and
    // its order is the order the rows are shown in.
    static const QList<ToolRow> rows = {
        {QStringLiteral("Look at photos"), QStringLiteral("automatic"),
         QStringLiteral("Reads the photos you attach — what the piece is and its real colours.")},
        {QStringLiteral("Read a link"), QStringLiteral("internet"),
         QStringLiteral(
             "Reads a product page you paste — name, brand, colour, fabric, price and the photo.")},
        {QStringLiteral("Search the web"), QStringLiteral("internet"),
         QStringLiteral(
             "Looks a piece up on DuckDuckGo when you ask it to find one, and reads the result you pick.")},
        {QStringLiteral("Suggest a piece"), QStringLiteral("shows a card"),
         QStringLiteral("Drafts a piece for you to check. It is saved only after you ask.")},
        {QStringLiteral("Add to your closet"), QStringLiteral("writes · undoable"),
         QStringLiteral("Adds a suggestion to your closet when you ask.")},
        {QStringLiteral("Change a detail"), QStringLiteral("writes · undoable"),
         QStringLiteral("Fixes a brand, a tag or a colour on a piece you already have.")},
        {QStringLiteral("Search your closet"), QStringLiteral("reads"),
         QStringLiteral("Looks through your pieces to answer questions and avoid duplicates.")},
        {QStringLiteral("Lay pieces out"), QStringLiteral("shows a card"),
         QStringLiteral("Shows an outfit with alternates, an edit list, or a capsule set.")},
        {QStringLiteral("Remove a piece"), QStringLiteral("asks first"),
         QStringLiteral("Asks you to confirm before it removes a piece.")},
    };
    return rows;
}

bool isDimmed(const ToolRow &row, bool internetOn)
{
    // Only a kind equal to "internet" dims, and only while the Internet is off; kinds such as
    // "writes · undoable" never dim.
    return !internetOn && row.kind == QLatin1String("internet");
}

QString badgeText(const ToolRow &row, bool internetOn)
{
    return isDimmed(row, internetOn) ? QStringLiteral("internet · off") : row.kind;
}

const ThemeColor &badgeColour(const QString &kind)
{
    // The checks run in order, so "asks first" is drawn in danger and "writes · undoable" in sage.
    // The badge "internet · off" contains neither word and is not exactly "internet", so it falls
    // through to honey.
    if (kind.contains(QLatin1String("asks")))
        return Theme::danger();
    if (kind.contains(QLatin1String("write")))
        return Theme::sageDeep();
    if (kind == QLatin1String("internet"))
        return Theme::denimDeep();
    return Theme::honeyDeep();
}

QString toolCountWords(int count)
{
    static const QStringList ones = {
        QStringLiteral("zero"),     QStringLiteral("one"),      QStringLiteral("two"),
        QStringLiteral("three"),    QStringLiteral("four"),     QStringLiteral("five"),
        QStringLiteral("six"),      QStringLiteral("seven"),    QStringLiteral("eight"),
        QStringLiteral("nine"),     QStringLiteral("ten"),      QStringLiteral("eleven"),
        QStringLiteral("twelve"),   QStringLiteral("thirteen"), QStringLiteral("fourteen"),
        QStringLiteral("fifteen"),  QStringLiteral("sixteen"),  QStringLiteral("seventeen"),
        QStringLiteral("eighteen"), QStringLiteral("nineteen")};
    static const QStringList tens = {QString(),
                                     QString(),
                                     QStringLiteral("twenty"),
                                     QStringLiteral("thirty"),
                                     QStringLiteral("forty"),
                                     QStringLiteral("fifty"),
                                     QStringLiteral("sixty"),
                                     QStringLiteral("seventy"),
                                     QStringLiteral("eighty"),
                                     QStringLiteral("ninety")};
    QString words;
    // Example: 42 gives tens.at(4) "forty", a hyphen and ones.at(2) "two", so "forty-two"; 20 has
    // no remainder and stays "twenty". Negative counts and counts of 100 or more return their
    // digits, uncapitalised.
    if (count >= 0 && count < 20)
        words = ones.at(count);
    else if (count >= 20 && count < 100)
        words = tens.at(count / 10) + (count % 10 ? QLatin1Char('-') + ones.at(count % 10) : QString());
    else
        return QString::number(count);

    // Capitalised word by word, the parts of a hyphenated number included.
    bool start = true;
    for (QChar &c : words) {
        if (c.isLetter()) {
            c = start ? c.toUpper() : c.toLower();
            start = false;
        } else {
            // Any non-letter, here the hyphen, starts a new word, so "forty-two" becomes
            // "Forty-Two".
            start = true;
        }
    }
    return words;
}

QString toolCountSentence()
{
    // With the nine rows above, the sentence opens "Nine things chat can do."
    return toolCountWords(int(toolRows().size())) +
           QStringLiteral(" things chat can do. It shows each result as a card. It saves a piece only after "
                          "you ask.");
}

QString shownPrompt(const QString &stored, const QString &persona)
{
    return stored.isEmpty() ? persona : stored;
}

QString storedPrompt(const QString &typed, const QString &persona)
{
    // Text that matches the persona once both are trimmed is stored as empty, so an untouched
    // built-in prompt keeps following the persona. shownPrompt turns that empty value back into
    // the persona.
    if (typed.trimmed() == persona.trimmed())
        return QString();
    return typed;
}

QString promptStatus(const QString &stored)
{
    // Only emptiness decides, so any stored text counts as custom.
    return stored.isEmpty() ? QStringLiteral("Using the built-in instructions.")
                            : QStringLiteral("Custom instructions — they apply from your next message.");
}

} // namespace chatpanels
