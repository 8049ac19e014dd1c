#pragma once

#include <QRect>

class QHelpEvent;
class QPoint;
class QString;
class QWidget;

// The one rule every tooltip passes: it shows at most a few hundred
// characters of its text (plainToolTip), however it was set. Qt lays a
// tooltip out whole, on one line, as the pointer rests: a stored name of
// 30,000 CJK characters froze the window for seconds.
namespace tooltiprule {

// Watches every widget of the application: a tooltip set without
// plainToolTip (as markup made by Qt::convertFromPlainText, or a whole text)
// whose shown text is longer than the cut is set again through it, before
// it can show. Installed once, as the application starts.
void install();

// Shows `text` through plainToolTip at `globalPos`, for a widget that shows
// a tip of its own for each part under the pointer (a link, a swatch, a
// segment): Qt's QToolTip::showText with the rule.
void show(const QPoint &globalPos, const QString &text, QWidget *widget, const QRect &rect = {});

// Answers a tooltip event of a widget that draws `shown`, its text `whole`
// cut to fit: the whole text in the tip while it shows cut, no tip while it
// shows whole.
void showWhenCut(QHelpEvent *event, QWidget *widget, const QString &shown, const QString &whole);

} // namespace tooltiprule
