#pragma once

#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

// A colour as a small rounded square button: the colour slots' palette, a
// proposal card's colours and the cells of its palette. The colour text is
// read leniently (an unreadable one is mid grey); the border is drawn inside
// the edge. A checkable swatch's check state is its owner's choice: a click
// only emits clicked(). A swatch that picks a colour is a choice (Role::Choice);
// one that opens a palette is an action.
class SwatchButton : public TWAbstractButton
{
    Q_OBJECT
public:
    SwatchButton(const QString &hex, qreal side, qreal borderWidth, const ThemeColor &border,
                 QWidget *parent = nullptr, Role role = Role::Action);

    QString hex() const { return m_hex; }
    qreal borderWidth() const { return m_borderWidth; }
    QSize sizeHint() const override;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_hex;
    qreal m_side;
    qreal m_borderWidth;
    ThemeColor m_border;
};
