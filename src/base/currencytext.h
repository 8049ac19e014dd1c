#pragma once

#include <QLocale>
#include <QString>

// An amount in a currency (ISO code such as "USD") with no fraction digits,
// as the locale writes money: "$120" for a reader in the United States,
// "USD 120" where "$" means another dollar; "$120" in the C locale too.
QString currencyText(double amount, const QString &code, const QLocale &locale = QLocale());

// What a piece cost, in US dollars as above: whole dollars ("$120"), and the
// cents when there are any ("$59.50"), so the amount reads as the form that
// edits it will save it, never rounded to another.
QString pieceCostText(double cost, const QLocale &locale = QLocale());
