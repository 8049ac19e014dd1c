#pragma once

#include "views/shared/twabstractbutton.h"

// A button that keeps the caller's selection as its check state.
class SelectableCard : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit SelectableCard(QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

protected:
    void nextCheckState() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    static void paintChoiceSurface(QPainter &p, const QRectF &r, qreal radius, bool selected,
                                   qreal selectedBorder, qreal selectedOpacity, bool hover);
    bool m_hover = false;
};
