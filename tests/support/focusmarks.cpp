#include "focusmarks.h"

#include "views/shared/theme.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace testsupport {

namespace {

// The frame a field draws its focus on is the widget it hands the focus to.
QWidget *drawnBy(QWidget *widget)
{
    QWidget *shown = widget;
    while (shown->parentWidget() && shown->parentWidget()->focusProxy() == shown)
        shown = shown->parentWidget();
    return shown;
}

bool isRingColour(const QColor &colour, const QColor &ring)
{
    return qAbs(colour.red() - ring.red()) + qAbs(colour.green() - ring.green()) +
               qAbs(colour.blue() - ring.blue()) <
           40;
}

} // namespace

FocusMark focusMark(QWidget *widget)
{
    FocusMark mark;
    if (!widget || !widget->hasFocus())
        return mark;
    QWidget *shown = drawnBy(widget);
    QWidget *top = shown->window();
    // A ring drawn around the outline reaches past it, the panel a field
    // sits in further.
    const int around = 12;
    const QRect area =
        QRect(shown->mapTo(top, QPoint(0, 0)), shown->size()).adjusted(-around, -around, around, around) &
        top->rect();
    const QImage focused = top->grab(area).toImage();
    widget->clearFocus();
    const QImage plain = top->grab(area).toImage();
    widget->setFocus(Qt::OtherFocusReason);
    const QColor ring = Theme::accent().color();
    for (int y = 0; y < focused.height() && y < plain.height(); ++y) {
        for (int x = 0; x < focused.width() && x < plain.width(); ++x) {
            const QColor now = focused.pixelColor(x, y);
            if (now == plain.pixelColor(x, y))
                continue;
            ++mark.changed;
            if (isRingColour(now, ring))
                ++mark.ring;
        }
    }
    return mark;
}

QList<TabStop> walkTabChain(QWidget *start, int most)
{
    QList<TabStop> stops;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < most; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (!from)
            break;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now)
            break;
        const QString name = now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                                         : now->objectName();
        stops.append({now, name, focusMark(now)});
        if (now == start)
            break;
    }
    return stops;
}

} // namespace testsupport
