/*
 * Draws a clickable capsule of glass holding a single line of secondary-coloured text. Its size
 * hint is measured once at construction from the text given, so sizeHint only returns the stored
 * value. A layout may shrink it to minimumSizeHint, and paintEvent elides the text to whatever
 * width it is given.
 */
#include "views/shared/glasschip.h"

#include "views/shared/chip.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr int chipPadAcross = Theme::Space::m;
constexpr int chipPadUpDown = Theme::Space::s;
} // namespace

GlassChip::GlassChip(const QString &text, QWidget *parent) : TWAbstractButton(parent)
{
    setText(text);
    setAccessibleName(accessibleText(text));
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // Maximum horizontally: the chip may shrink below its hint, down to minimumSizeHint, but never
    // grows.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QFontMetrics fm(font());
    // A text that fits any window is measured whole, in whole pixels.
    const qreal shown = Chip::textWidth(text, font());
    m_sizeHint =
        QSize((shown < Chip::widestText ? fm.horizontalAdvance(text) : qCeil(shown)) + 2 * chipPadAcross + 1,
              fm.height() + 2 * chipPadUpDown);
}

QSize GlassChip::sizeHint() const
{
    return m_sizeHint;
}

QSize GlassChip::minimumSizeHint() const
{
    const int shortest = qCeil(Chip::shortestText(font())) + 2 * chipPadAcross + 1;
    // The smaller of the two, so a chip shorter than the shortest cut never asks for less than its
    // own width.
    return QSize(qMin(m_sizeHint.width(), shortest), m_sizeHint.height());
}

void GlassChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    // An invalid QColor is passed when not pressed; the last argument is 1 under the pointer, else
    // 0.
    Theme::paintGlass(p, capsule, radius, isDown() ? Theme::inkTint().color() : QColor(),
                      underMouse() ? 1 : 0);
    p.setFont(font());
    p.setPen(Theme::textSecondary().color());
    // The size hint's extra pixel is the text's: it measures in whole pixels, rounded.
    const QRectF textBox = QRectF(rect()).adjusted(chipPadAcross, 0, -chipPadAcross, 0);
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, elidedLine(text(), font(), textBox.width()));
    // The focus ring is painted last, over glass and text.
    paintFocusRing(p, capsule, radius);
}
