/*
 * Makes a Fusion-based style that lays out and paints scroll bars itself and applies a wheel rule
 * to value pickers. handleRect sizes the handle in proportion to the page. subControlRect builds
 * every scroll bar part from that handle, and drawComplexControl paints only the handle as a pill.
 * polish installs the style as an event filter on each picker, and eventFilter then turns away
 * wheel events while the picker is closed.
 */
#include "views/shared/threadwellstyle.h"

#include "views/shared/theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

constexpr int handleWidth = 6;

// The handle's place along the bar: the whole length is the track.
QRect handleRect(const QStyleOptionSlider &bar)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect r = bar.rect;
    const int length = horizontal ? r.width() : r.height();
    const int range = bar.maximum - bar.minimum;
    // With an empty range (maximum equals minimum), the handle fills the whole length.
    int handle = length;
    if (range > 0) {
        // A page step of 0 or less counts as 1, so the size proportion stays defined.
        const qint64 page = qMax(1, bar.pageStep);
        // The arithmetic is done in 64 bits. For example, length 400, range 900 and page 100 give
        // 400 * 100 / 1000 = 40. That is then held between handleMinimum (or the length, if
        // shorter) and the length.
        handle = int(qint64(length) * page / (qint64(range) + page));
        handle = qBound(qMin(ThreadwellStyle::handleMinimum, length), handle, length);
    }
    // Maps sliderPosition onto the free travel, length minus handle, honouring upsideDown.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      length - handle, bar.upsideDown);
    return horizontal ? QRect(r.x() + start, r.y(), handle, r.height())
                      : QRect(r.x(), r.y() + start, r.width(), handle);
}

} // namespace

// QProxyStyle takes ownership of the Fusion style it wraps.
ThreadwellStyle::ThreadwellStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("threadwellStyle"));
}

bool ThreadwellStyle::isValuePicker(const QWidget *widget)
{
    if (qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    // A scroll bar is how the page scrolls, not a value.
    return qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget);
}

bool ThreadwellStyle::isOpen(const QWidget *widget)
{
    // Only a combo box opens, as its list; a spin box or slider never does.
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    // A combo box without a view counts as closed.
    return combo && combo->view() && combo->view()->isVisible();
}

void ThreadwellStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (!isValuePicker(widget))
        return;
    // Qt's wheel focus would hand the picker the focus, and so the wheel.
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    // Without this filter, eventFilter would never see the picker's wheel events.
    widget->installEventFilter(this);
}

void ThreadwellStyle::unpolish(QWidget *widget)
{
    // Removes the filter that polish installed, for the same kinds of widget.
    if (isValuePicker(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ThreadwellStyle::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // watched may not be a widget; qobject_cast then gives null, and isValuePicker is false for
    // null.
    if (event->type() == QEvent::Wheel && isValuePicker(widget) && !isOpen(widget)) {
        // Taken from the picker but left unaccepted: the application hands
        // the wheel on to the parents, up to the scroll area.
        event->ignore();
        return true;
    }
    return QProxyStyle::eventFilter(watched, event);
}

// Both values reach layouts and QStyle helpers, so scroll bars take the width and handle minimum
// that this class draws with.
int ThreadwellStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return handleMinimum;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ThreadwellStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                               QStyleHintReturn *returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ThreadwellStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                      SubControl sub, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect handle = handleRect(*bar);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect r = bar->rect;
    // The sub page runs from the bar's start to the handle, and the add page from the handle to
    // the bar's end. For a vertical bar of height 400 with a handle at 100 of height 40, the parts
    // are 100, 40 and 260. visualRect mirrors each part for right-to-left layouts.
    switch (sub) {
    case SC_ScrollBarSlider:
        return visualRect(bar->direction, r, handle);
    case SC_ScrollBarGroove:
        return visualRect(bar->direction, r, r);
    case SC_ScrollBarSubPage:
        return visualRect(bar->direction, r,
                          horizontal ? QRect(r.left(), r.top(), handle.left() - r.left(), r.height())
                                     : QRect(r.left(), r.top(), r.width(), handle.top() - r.top()));
    case SC_ScrollBarAddPage:
        return visualRect(
            bar->direction, r,
            horizontal ? QRect(handle.right() + 1, r.top(), r.right() - handle.right(), r.height())
                       : QRect(r.left(), handle.bottom() + 1, r.width(), r.bottom() - handle.bottom()));
    // The arrow buttons get empty rectangles, so they take no room and receive no clicks.
    default:
        // No arrow buttons, and nothing else.
        return {};
    }
}

void ThreadwellStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Draws nothing at all, not even a groove, when there is nothing to scroll.
    if (bar->maximum == bar->minimum)
        return; // nothing to scroll
    // Taken from subControlRect, so the painting matches the handle geometry used for hit testing.
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // A slim pill in the middle of the bar's width.
    const QRectF pill = horizontal ? QRectF(handle.left() + 2, handle.center().y() - handleWidth / 2.0 + 0.5,
                                            handle.width() - 4, handleWidth)
                                   : QRectF(handle.center().x() - handleWidth / 2.0 + 0.5, handle.top() + 2,
                                            handleWidth, handle.height() - 4);
    // The handle counts as active only when it is the active part and it is either hovered or
    // pressed.
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    const bool enabled = bar->state & State_Enabled;
    // save and restore leave the caller's painter as it was.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The ink is taken at 0.12 when the bar is disabled, 0.42 when active and 0.24 otherwise.
    painter->setBrush(Theme::ink().at(!enabled ? 0.12 : active ? 0.42 : 0.24));
    painter->drawRoundedRect(pill, handleWidth / 2.0, handleWidth / 2.0);
    painter->restore();
}
