#pragma once

#include <QProxyStyle>

// The application's style: Fusion, with scroll bars drawn from the theme.
// A scroll bar is a slim rounded handle on no track, without arrow buttons;
// the handle darkens under the pointer and while dragged.
//
// It also keeps the wheel's rule for value pickers (combo boxes, spin boxes,
// sliders): one takes the wheel only while it is open (a combo box's list
// shown), and a wheel over a closed one goes on to the page around it,
// which scrolls, whether or not the picker has the focus. A click leaves a
// combo box focused, so the focus says nothing about where the pointer is
// going: a picker scrolled past or used a moment ago never changes its
// value, and none takes the focus from the wheel.
class ThreadwellStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ThreadwellStyle();

    // How wide a scroll bar is, and the shortest its handle gets (points).
    static constexpr int scrollBarExtent = 12;
    static constexpr int handleMinimum = 32;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    // A combo box's list drops below the box, or opens above it when the
    // screen has no room below, as every popup does; Fusion's would line
    // the chosen row up over the box, and run the rest of the list down
    // past the window's edge.
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;

    // Whether the wheel's rule holds for this widget.
    static bool isValuePicker(const QWidget *widget);
    // Whether a value picker is open: a combo box with its list shown.
    static bool isOpen(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
