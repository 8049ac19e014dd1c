#include "views/shared/plaintext.h"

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

namespace {
// Qt lays a tooltip out whole, on one line: a stored name of 30,000 CJK
// characters paused the window 1.4 s as the pointer rested on it.
constexpr qsizetype longestToolTip = 500;
} // namespace

QString plainToolTip(const QString &text)
{
    QString shown = text;
    if (shown.size() > longestToolTip) {
        // Never half a surrogate pair before the ellipsis.
        const qsizetype end =
            shown.at(longestToolTip - 1).isHighSurrogate() ? longestToolTip - 1 : longestToolTip;
        shown = shown.left(end) + QChar(0x2026);
    }
    if (!Qt::mightBeRichText(shown))
        return shown;
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}
