/*
 * Draws the add form's capsule buttons, with the look choosing font, padding and painting. The
 * size hint is the text width, measured once per text and capped, plus the padding and, for a tag
 * chip, the cross. At any smaller width, shownText() elides the label so it stops short of the
 * cross.
 */
#include "views/closet/formcapsulebutton.h"

#include "views/shared/chip.h"
#include "views/shared/icons.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

FormCapsuleButton::FormCapsuleButton(const QString &text, Look look, QWidget *parent)
    : TWAbstractButton(parent), m_look(look)
{
    setText(text);
    setAccessibleName(
        accessibleText(look == Look::TagChip ? QStringLiteral("Remove tag %1").arg(text) : text));
    // A tag chip's press takes the tag off.
    setDestructive(look == Look::TagChip);
    setCursor(Qt::PointingHandCursor);
    // A long tag or brand may shrink to what its row has.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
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
    // Reached only for a value outside the enum.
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
        return {ideaPadY, ideaPadY, ideaPadY, ideaPadY};
    }
    return {};
}

namespace {
// No row is this wide: a longer text is measured only this far, as a chip's.
constexpr qreal widestMeasured = Chip::widestText;
} // namespace

qreal FormCapsuleButton::chrome() const
{
    const QMargins pad = padding();
    qreal w = pad.left() + pad.right();
    if (m_look == Look::TagChip)
        w += crossGap + crossPoints * Theme::iconScale;
    return w;
}

int FormCapsuleButton::capsuleHeight() const
{
    const QMargins pad = padding();
    return qCeil(QFontMetricsF(labelFont()).height()) + pad.top() + pad.bottom();
}

QSize FormCapsuleButton::sizeHint() const
{
    // A null m_measured forces the first measurement. QString treats null and empty as equal, so
    // an empty text would otherwise match and stay unmeasured.
    if (m_measured.isNull() || m_measured != text()) {
        m_measured = text();
        // A text of any length is measured at most to widestMeasured, and its width is capped
        // there.
        m_textWidth = qMin(lineAdvance(m_measured, labelFont(), widestMeasured), widestMeasured);
    }
    return QSize(qCeil(m_textWidth + chrome()), capsuleHeight());
}

QSize FormCapsuleButton::minimumSizeHint() const
{
    // Room for a letter and the ellipsis.
    const QFontMetricsF fm(labelFont());
    return QSize(qCeil(2 * fm.horizontalAdvance(QChar(0x2026)) + chrome()), capsuleHeight());
}

QString FormCapsuleButton::shownText() const
{
    // Clamped at zero, so a button narrower than its chrome elides to nothing rather than being
    // given a negative width.
    return elidedLine(text(), labelFont(), qMax(0.0, width() - chrome()));
}

void FormCapsuleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so hairlines fall on pixel centres; a radius of half the height rounds
    // the ends fully.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    QColor textColour = Theme::accentDeep();
    // Only the chip is filled and only the idea is outlined, with a dashed line; a link is just
    // its text.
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
    // A pressed button dims its text to 70% alpha.
    if (isDown())
        textColour.setAlphaF(0.7);
    const QMargins pad = padding();
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(pad));
    p.setFont(labelFont());
    p.setPen(textColour);
    p.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, shownText());
    if (m_look == Look::TagChip) {
        const qreal side = crossPoints * Theme::iconScale;
        // The cross sits at the right end of the padded content, vertically centred. The elided
        // text stops short of it because chrome() includes the cross and its gap.
        const QRectF cross(content.right() - side, content.center().y() - side / 2, side, side);
        Icons::paint(p, QStringLiteral("xmark"), cross, crossPoints, textColour);
        // Outlined in the accent already: the ring stands out from that
        // line as well as from the tint.
        paintFocusRing(p, r, radius, Theme::accentTint(), Theme::accent());
        return;
    }
    paintFocusRing(p, r, radius);
}
