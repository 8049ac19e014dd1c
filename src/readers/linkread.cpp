#include "readers/linkread.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {
// The symbol to write for a currency code. The locale's own currency uses its
// own symbol. Another code uses the symbol most of its locales write, when
// that code is the one most locales mean by the symbol ("$" is the dollar of
// the United States, "£" the pound sterling) and the symbol is not the
// reader's own currency's; otherwise the code itself is written ("CAD 1,299"
// for a reader in the United States, "USD 30" for one in Canada).
QString currencySymbol(const QLocale &locale, const QString &code)
{
    const QString iso = code.toUpper();
    const QString ownIso = locale.currencySymbol(QLocale::CurrencyIsoCode);
    const QString ownSymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (ownIso == iso)
        return ownSymbol;

    static const QHash<QString, QString> symbols = [] {
        QHash<QString, QHash<QString, int>> symbolUse; // code -> symbol -> locales
        QHash<QString, QHash<QString, int>> codeUse;   // symbol -> code -> locales
        const auto all =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &l : all) {
            const QString c = l.currencySymbol(QLocale::CurrencyIsoCode);
            const QString s = l.currencySymbol(QLocale::CurrencySymbol);
            if (c.isEmpty() || s.isEmpty() || s == c)
                continue;
            ++symbolUse[c][s];
            ++codeUse[s][c];
        }
        const auto mostUsed = [](const QHash<QString, int> &counts) {
            QString best;
            int bestCount = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
                    best = it.key();
                    bestCount = it.value();
                }
            return best;
        };
        QHash<QString, QString> out;
        for (auto it = symbolUse.cbegin(); it != symbolUse.cend(); ++it) {
            const QString symbol = mostUsed(it.value());
            if (mostUsed(codeUse.value(symbol)) == it.key())
                out.insert(it.key(), symbol);
        }
        return out;
    }();
    const QString symbol = symbols.value(iso);
    if (!symbol.isEmpty() && symbol != ownSymbol)
        return symbol;
    // A code, unlike a sign, needs a space between it and the amount.
    const QString sample = locale.toCurrencyString(1.0, QStringLiteral("\x01"), 0);
    if (sample.startsWith(u'\x01') && sample.size() > 1 && !sample.at(1).isSpace())
        return iso + QChar(0x00A0);
    if (sample.endsWith(u'\x01') && sample.size() > 1 && !sample.at(sample.size() - 2).isSpace())
        return QChar(0x00A0) + iso;
    return iso;
}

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
    if (price) {
        const QLocale locale;
        const QString code = currency.value_or(QStringLiteral("USD"));
        parts << locale.toCurrencyString(*price, currencySymbol(locale, code), 0);
    }
    if (color)
        parts << QStringLiteral("Colour: ") + *color;
    else if (parts.isEmpty() && description)
        parts << firstCharacters(*description, 90);
    return parts.join(QStringLiteral(" \u00B7 "));
}
