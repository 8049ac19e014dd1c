#pragma once

#include "views/shared/twabstractbutton.h"

// A button that keeps the caller's selection as its check state: one of a
// set of which the page chooses one, heard as a radio button.
class SelectableCard : public TWAbstractButton
{
    Q_OBJECT
public:
    explicit SelectableCard(QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

protected:
    void nextCheckState() override;
    static void paintChoiceSurface(QPainter &p, const QRectF &r, qreal radius, bool selected,
                                   qreal selectedBorder, qreal selectedOpacity, bool hover);
    // The focus ring over that surface, when it shows.
    void paintChoiceRing(QPainter &p, const QRectF &r, qreal radius, bool hover) const;
};
