#include "base/currencytext.h"

#include <QHash>
#include <cmath>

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

QString moneyText(double amount, const QString &code, const QLocale &locale, int decimals)
{
    // The C locale has no money format of its own and would write "0$"; it
    // writes the sign first, as English does.
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates)
            .toCurrencyString(amount, currencySymbol(locale, code), decimals);
    return locale.toCurrencyString(amount, currencySymbol(locale, code), decimals);
}

} // namespace

QString currencyText(double amount, const QString &code, const QLocale &locale)
{
    return moneyText(amount, code, locale, 0);
}

QString pieceCostText(double cost, const QLocale &locale)
{
    const bool whole = std::fmod(std::round(cost * 100), 100) == 0;
    return moneyText(cost, QStringLiteral("USD"), locale, whole ? 0 : 2);
}
