#pragma once

#include "model/garmentcategory.h"
#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

#include <QStringList>

// One tile of the category row: the category's glyph over its label.
class CategoryTile : public TWAbstractButton
{
    Q_OBJECT
public:
    static constexpr qreal glyphSize = 34;
    static constexpr qreal chosenScale = 0.98;
    static constexpr qreal chosenBorder = 2;
    static constexpr int glyphGap = Theme::Space::xsPlus;
    static constexpr int padY = Theme::Space::sPlus;
    static constexpr auto idleGlyphColour = "#d2c8b2";

    CategoryTile(GarmentCategory category, QWidget *parent = nullptr);
    GarmentCategory category() const { return m_category; }
    // The chosen tile (checked) draws the form's colours; the others a
    // neutral one.
    void setChosen(bool chosen, const QStringList &colors);
    bool isChosen() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    GarmentCategory m_category;
    QStringList m_colours;
};
