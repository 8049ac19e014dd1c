#include "readers/linkread.h"

#include "base/currencytext.h"

#include <QLocale>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {
// The first `count` user-perceived characters, so that an emoji or an
// accented letter is never cut in half.
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++taken;
    }
    return text.left(end);
}
} // namespace

QString LinkRead::summary() const
{
    QStringList parts;
    if (material)
        parts << *material;
    if (price)
        parts << currencyText(*price, currency.value_or(QStringLiteral("USD")), QLocale());
    if (color)
        parts << QStringLiteral("Colour: ") + *color;
    else if (parts.isEmpty() && description)
        parts << firstCharacters(*description, 90);
    return parts.join(QStringLiteral(" \u00B7 "));
}
