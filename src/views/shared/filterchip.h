#pragma once

#include "views/shared/twabstractbutton.h"

class MotionValue;

// A capsule that toggles a filter. It shows `selected` as the caller sets it
// (ink-tinted glass with paper text) and emits clicked(); a click does not
// change the selection by itself. Assistive technologies see it as a
// checkable button whose checked state is the selection.
//
// Its label may be outside text at any length (a tag): like every chip
// (chip.h) it is as wide as the label where there is room and cuts it with
// an ellipsis where there is not.
//
// A chip among them that does something rather than filter ("+2 more",
// which shows more chips) is made with action(): never selected, a push
// button to assistive technology, pressed by Space and Return.
class FilterChip : public TWAbstractButton
{
    Q_OBJECT
public:
    FilterChip(const QString &label, bool selected, QWidget *parent = nullptr);
    static FilterChip *action(const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

    QRectF capsuleRect() const;
    // The label as painted at the chip's width.
    QString shownLabel() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    FilterChip(const QString &label, bool selected, Role role, QWidget *parent);

    QString m_label;
    QSize m_sizeHint;
    MotionValue *m_selection;
    MotionValue *m_hover;
};
