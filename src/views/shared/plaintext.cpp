#include "views/shared/plaintext.h"

#include <QFont>
#include <QString>
#include <QTransform>

QStaticText preparedPlainText(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}
