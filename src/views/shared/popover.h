#pragma once

#include <QFrame>
#include <QPointer>

// A panel that opens from a button in a window of its own (a Qt popup): a
// click outside or Escape closes it, as Qt closes a popup. It is the theme's
// surface to its edges inside a strong hairline (without a compositor the
// see-through corners of a rounded popup window show black, and a window of
// its own has no room around it for a shadow).
//
// popUp() places it by its button inside the screen, gives it the focus by
// the page rule (focusrule::enterPopover) and the focus back to the button
// as it closes. When it holds the focus itself (it has no control Space
// would leave unchanged), it is a Tab stop of its own round and draws the
// focus ring inside its edges. While it shows, assistive technology finds it among the
// children of the window it opened from (PopoverAccessible), under the
// accessible name it is given.
class Popover : public QFrame
{
    Q_OBJECT
public:
    enum class Align { Centre, Start };

    explicit Popover(QWidget *parent);
    ~Popover() override;

    // Shows it `gap` below `anchor` (centred on it, or from its left edge),
    // or above it when the screen has no room below, and inside the
    // screen's available area either way. Size it first.
    void popUp(QWidget *anchor, int gap, Align align = Align::Centre);
    // The button it was opened from, while there is one.
    QWidget *anchor() const { return m_anchor; }

    // Where a popover of `size` goes by an anchor (`anchor`, in screen
    // coordinates) on a screen whose available area is `area`.
    static QRect placement(QSize size, const QRect &anchor, const QRect &area, int gap, Align align);
    // The popovers that show now over `window`, in the order they opened.
    static QList<Popover *> shownOver(const QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Draws the focus ring inside its edges while it holds the focus itself
    // and the keyboard was used last.
    void paintFocusRing(QPainter &painter) const;

private:
    QPointer<QWidget> m_anchor;
};
