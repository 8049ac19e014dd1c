/*
 * Keeps record and model text plain: laid out once for repeated drawing, or capped at
 * longestToolTip for tooltips and assistive technology.
 */
#include "views/shared/plaintext.h"

#include "base/textcount.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTransform>

QStaticText preparedPlainText(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}

QString plainToolTip(const QString &text)
{
    // Never half a character before the ellipsis.
    const QString shown = clippedText(text, longestToolTip);
    // Only text Qt would take for markup is escaped; any other passes unchanged.
    if (!Qt::mightBeRichText(shown))
        return shown;
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}

QString accessibleText(const QString &text)
{
    return clippedText(text, longestToolTip);
}
