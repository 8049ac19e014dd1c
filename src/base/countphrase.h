#pragma once

#include <QString>

// A counted word as every screen writes it: the number in plain decimal
// digits, a blank, the singular for exactly 1 and the plural for every other
// number, 0 included ("1 piece", "0 pieces", "12 photos").
QString countPhrase(qint64 count, const QString &singular, const QString &plural);
