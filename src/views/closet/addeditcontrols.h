#pragma once

#include "model/garmentcategory.h"
#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

// A small capsule button of the add form: a tag chip (filled, with a cross),
// a tag idea (dashed outline) or a brand suggestion (text only).
class FormCapsuleButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { TagChip, Idea, Link };
    static constexpr qreal crossPoints = 9;
    static constexpr qreal dash = 3;
    static constexpr int chipPadX = Theme::Space::m;
    static constexpr int chipPadY = Theme::Space::xsPlus;
    static constexpr int crossGap = Theme::Space::xsPlus;
    static constexpr int ideaPadY = Theme::Space::xxs;

    FormCapsuleButton(const QString &text, Look look, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    QMargins padding() const;
    Look m_look;
};

// One tile of the category row: the category's glyph over its label.
class CategoryTile : public QAbstractButton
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
    // The chosen tile draws the form's colours; the others a neutral one.
    void setChosen(bool chosen, const QStringList &colors);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GarmentCategory m_category;
    bool m_chosen = false;
    QStringList m_colours;
};

// The photo card's surface: paper with a peach border, dashed while no
// photo has been read.
class PhotoCardFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal dashOn = 5;
    static constexpr qreal dashOff = 4;

    explicit PhotoCardFrame(QWidget *parent = nullptr);
    void setDashed(bool dashed);
    bool isDashed() const { return m_dashed; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dashed = true;
};
