/*
 * Paints a square, checkable icon choice. While checked, its fill, border and glyph take the
 * colours of the current tone; otherwise they fall back to neutral theme colours. Cells are
 * auto-exclusive, so among cells sharing a parent only one stays checked. setTone repaints with
 * the new tone without changing the choice.
 */
#include "views/lens/iconcell.h"

#include "views/lens/lenswizardstate.h"
#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

namespace {
constexpr int cellSide = 44;
constexpr qreal cellGlyphPoints = 19;
} // namespace

IconCell::IconCell(const QString &symbol, QWidget *parent)
    : TWAbstractButton(parent, Role::Choice), m_symbol(symbol)
{
    setCheckable(true);
    // Exclusivity holds only among sibling buttons, so all cells of one picker need the same
    // parent.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    // Heard and shown by its plain words, never by the symbol's id.
    const QString name = lenswizard::iconName(symbol);
    setAccessibleName(name);
    setToolTip(plainToolTip(name));
    setFixedSize(cellSide, cellSide);
    // Colours depend on isChecked(), so each toggle asks for a repaint.
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

void IconCell::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

QSize IconCell::sizeHint() const
{
    return QSize(cellSide, cellSide);
}

void IconCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool chosen = isChecked();
    const QColor symbol = chosen ? tone::deep(m_tone).color() : Theme::textMuted().color();
    const QColor fill = chosen ? tone::tint(m_tone).color() : Theme::background().color();
    const QColor border = chosen ? tone::deep(m_tone).color() : Theme::hairlineStrong().color();
    p.fillPath(Theme::roundedRect(r, Theme::Radius::small), fill);
    Theme::strokeInside(p, r, Theme::Radius::small, border);
    // The glyph's box is its point size times the theme's icon scale, centred in the cell.
    const qreal side = cellGlyphPoints * Theme::iconScale;
    Icons::paint(p, m_symbol, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                 cellGlyphPoints, symbol);
    paintFocusRing(p, r, Theme::Radius::small);
}
