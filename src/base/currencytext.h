#pragma once

#include <QLocale>
#include <QString>

// An amount in a currency (ISO code such as "USD") with no fraction digits,
// as the locale writes money: "$120" for a reader in the United States,
// "USD 120" where "$" means another dollar; "$120" in the C locale too.
QString currencyText(double amount, const QString &code, const QLocale &locale = QLocale());
