/*
 * Three painted form controls: a capsule button in one of three looks, a category tile showing a
 * garment glyph above its label, and a photo card frame with a solid or dashed border.
 * FormCapsuleButton takes both its size and its text placement from labelFont and padding, so
 * sizeHint and paintEvent agree. CategoryTile and PhotoCardFrame each hold their own state and
 * repaint only when a setter actually changes it.
 */
#include "views/closet/addeditcontrols.h"

#include "views/shared/focusring.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

FormCapsuleButton::FormCapsuleButton(const QString &text, Look look, QWidget *parent)
    : QAbstractButton(parent), m_look(look)
{
    setText(text);
    // A tag chip's accessible name says what a press does. For example, the text "wool" gives
    // "Remove tag wool"; the other looks use the text as it is.
    setAccessibleName(look == Look::TagChip ? QStringLiteral("Remove tag %1").arg(text) : text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QFont FormCapsuleButton::labelFont() const
{
    switch (m_look) {
    case Look::TagChip:
        return Theme::font(Theme::Text::label);
    case Look::Idea:
        return Theme::font(Theme::Text::caption);
    case Look::Link:
        return Theme::font(Theme::Text::label);
    }
    // A value outside the three looks falls back to a normal-weight label font.
    return Theme::font(Theme::Text::label, QFont::Normal);
}

QMargins FormCapsuleButton::padding() const
{
    switch (m_look) {
    case Look::TagChip:
        return {chipPadX, chipPadY, chipPadX, chipPadY};
    case Look::Idea:
        return {Theme::Space::s, ideaPadY, Theme::Space::s, ideaPadY};
    case Look::Link:
        // A link uses the idea's vertical padding on all four sides.
        return {ideaPadY, ideaPadY, ideaPadY, ideaPadY};
    }
    return {};
}

QSize FormCapsuleButton::sizeHint() const
{
    const QFontMetricsF fm(labelFont());
    qreal w = fm.horizontalAdvance(text());
    // Tag chips reserve room after the text for the cross icon and its gap; paintEvent draws the
    // cross at the content's right edge.
    if (m_look == Look::TagChip)
        w += crossGap + crossPoints * Theme::iconScale;
    const QMargins pad = padding();
    return QSize(qCeil(w) + pad.left() + pad.right(), qCeil(fm.height()) + pad.top() + pad.bottom());
}

void FormCapsuleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    // A link keeps the deep accent text and draws no fill or outline; only tag chips and ideas
    // draw a shape.
    QColor textColour = Theme::accentDeep();
    if (m_look == Look::TagChip) {
        p.fillPath(Theme::roundedRect(r, radius), QColor(Theme::accentTint()));
        Theme::strokeInside(p, r, radius, Theme::accent());
    } else if (m_look == Look::Idea) {
        textColour = Theme::textSecondary();
        QPen pen(QColor(Theme::hairlineStrong()), Theme::hairlineWidth);
        pen.setDashPattern({dash, dash});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Theme::roundedRect(r, radius));
    }
    // While held down, the text, and a chip's cross, draw at 70% alpha.
    if (isDown())
        textColour.setAlphaF(0.7);
    const QMargins pad = padding();
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(pad));
    p.setFont(labelFont());
    p.setPen(textColour);
    p.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_look == Look::TagChip) {
        const qreal side = crossPoints * Theme::iconScale;
        // The cross is a square crossPoints times iconScale on each side, right-aligned and
        // vertically centred in the padded content.
        const QRectF cross(content.right() - side, content.center().y() - side / 2, side, side);
        Icons::paint(p, QStringLiteral("xmark"), cross, crossPoints, textColour);
    }
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, radius);
}

CategoryTile::CategoryTile(GarmentCategory category, QWidget *parent)
    : QAbstractButton(parent), m_category(category)
{
    setText(garmentcategory::label(category));
    setAccessibleName(text());
    setObjectName(QStringLiteral("categoryTile_") + garmentcategory::rawValue(category));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CategoryTile::setChosen(bool chosen, const QStringList &colors)
{
    // An unchanged choice with the same colours skips the repaint.
    if (m_chosen == chosen && m_colours == colors)
        return;
    m_chosen = chosen;
    m_colours = colors;
    update();
}

QSize CategoryTile::sizeHint() const
{
    const QFontMetricsF fm(Theme::font(Theme::Text::caption, QFont::DemiBold));
    // Width fits the glyph with small-space padding on each side. Height stacks the glyph, the gap
    // and one caption line, with padY above and below.
    return QSize(qCeil(glyphSize) + 2 * Theme::Space::s,
                 qCeil(glyphSize + glyphGap + fm.height()) + 2 * padY);
}

void CategoryTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF full = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.save();
    // A chosen tile is drawn scaled about its centre by chosenScale. save and restore confine the
    // scale, so the focus ring is drawn at normal size.
    if (m_chosen) {
        p.translate(full.center());
        p.scale(chosenScale, chosenScale);
        p.translate(-full.center());
    }
    const qreal radius = Theme::Radius::small;
    p.fillPath(Theme::roundedRect(full, radius), QColor(m_chosen ? Theme::accentTint() : Theme::surface()));
    if (m_chosen)
        Theme::strokeInside(p, full, radius, Theme::accent(), chosenBorder);
    else
        Theme::strokeInside(p, full, radius, Theme::hairlineStrong());

    const QFont font = Theme::font(Theme::Text::caption, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const qreal total = glyphSize + glyphGap + fm.height();
    // The glyph and its label are centred vertically as one block of the combined height.
    const qreal top = full.center().y() - total / 2;
    const QRectF glyph(full.center().x() - glyphSize / 2, top, glyphSize, glyphSize);
    // The glyph takes the given colours only while chosen; otherwise it is drawn in the single
    // idle colour.
    const QStringList colours = m_chosen ? m_colours : QStringList{QString::fromLatin1(idleGlyphColour)};
    GarmentGlyph::paint(p, glyph, m_category, colours, Theme::Radius::small);
    p.setFont(font);
    p.setPen(QColor(m_chosen ? Theme::accentDeep() : Theme::textSecondary()));
    p.drawText(QRectF(full.left(), glyph.bottom() + glyphGap, full.width(), fm.height()), Qt::AlignCenter,
               text());
    p.restore();
    if (focusring::shows(this))
        Theme::paintFocusRing(p, full, radius);
}

PhotoCardFrame::PhotoCardFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("photoCard"));
}

void PhotoCardFrame::setDashed(bool dashed)
{
    if (m_dashed == dashed)
        return;
    m_dashed = dashed;
    update();
}

void PhotoCardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Theme::roundedRect(r, Theme::Radius::card);
    p.fillPath(shape, QColor(Theme::paper()));
    QPen pen(QColor(Theme::peachStrong()), Theme::hairlineWidth);
    // Dashed and solid frames share the same shape and colour; only the dash pattern differs.
    if (m_dashed)
        pen.setDashPattern({dashOn, dashOff});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
