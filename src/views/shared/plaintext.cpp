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

namespace {
// Qt lays a tooltip out whole, on one line: a stored name of 30,000 CJK
// characters paused the window 1.4 s as the pointer rested on it.
constexpr qsizetype longestToolTip = 500;
} // namespace

QString plainToolTip(const QString &text)
{
    const QString shown = clippedText(text, longestToolTip);
    if (!Qt::mightBeRichText(shown))
        return shown;
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}
