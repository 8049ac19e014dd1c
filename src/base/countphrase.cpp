#include "base/countphrase.h"

QString countPhrase(qint64 count, const QString &singular, const QString &plural)
{
    // Plain digits: no locale grouping, so 10000 stays "10000".
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}
