/*
 * Draws one backend choice as a selectable card: the shared choice surface, a radio ring that
 * fills with an accent dot while selected, and a title over a muted subtitle, both elided to the
 * room right of the ring. sizeHint and paintEvent measure with the same two fonts and spacings, so
 * the painted layout fits the hinted size. The focus ring is painted last, over everything else.
 */
#include "views/settings/backendcard.h"

#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal backendPadX = Theme::Space::mPlus;
constexpr qreal backendPadY = Theme::Space::m;
constexpr qreal backendGap = Theme::Space::m;
constexpr qreal backendLineGap = Theme::Space::xxs;
// The radio ring's square side, its inner dot's diameter and its stroke width, in points.
constexpr qreal radioSide = 18;
constexpr qreal radioDot = 9;
constexpr qreal radioLine = 1.5;
constexpr qreal choiceRadius = Theme::Radius::control;

QFont backendTitleFont()
{
    return Theme::font(Theme::Text::callout, QFont::Bold);
}

QFont backendSubtitleFont()
{
    return Theme::font(Theme::Text::label, QFont::Normal);
}
} // namespace

BackendCard::BackendCard(StylistBackend backend, QWidget *parent)
    : SelectableCard(parent), m_backend(backend), m_text(settingspage::backendCard(backend))
{
    // Ampersands are doubled so the button text shows them as written instead of marking a
    // shortcut; the accessible name keeps the title unchanged.
    setText(QString(m_text.title).replace(QLatin1Char('&'), QLatin1String("&&")));
    setAccessibleName(m_text.title);
    setAccessibleDescription(m_text.subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BackendCard::sizeHint() const
{
    const QFontMetrics title(backendTitleFont());
    const QFontMetrics subtitle(backendSubtitleFont());
    // Text block height: title line, gap, subtitle line. The card is as tall as the taller of this
    // and the radio, plus padding above and below.
    const qreal text = title.height() + backendLineGap + subtitle.height();
    // The wider line sets the width; e.g. a title 150 wide over a subtitle 220 wide gives 220.
    const int width =
        qMax(title.horizontalAdvance(m_text.title), subtitle.horizontalAdvance(m_text.subtitle));
    return QSize(qCeil(2 * backendPadX + radioSide + backendGap + width),
                 qCeil(2 * backendPadY + qMax(text, radioSide)));
}

QSize BackendCard::minimumSizeHint() const
{
    // The card may shrink to 200 wide, below its natural width, and its lines then elide; the
    // height stays the hinted one.
    return QSize(200, sizeHint().height());
}

void BackendCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool selected = isSelected();
    paintChoiceSurface(p, r, choiceRadius, selected, Theme::hairlineWidth, 0.6, underMouse());

    const QRectF inner = r.adjusted(backendPadX, backendPadY, -backendPadX, -backendPadY);
    const QRectF radio(inner.left(), inner.center().y() - radioSide / 2, radioSide, radioSide);
    // The ellipse is inset by half the stroke, 0.75, so the 1.5-wide line stays inside the
    // 18-point square.
    const qreal half = radioLine / 2;
    p.setPen(QPen(selected ? Theme::accent().color() : Theme::hairlineStrong().color(), radioLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(radio.adjusted(half, half, -half, -half));
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent().color());
        p.drawEllipse(
            QRectF(radio.center().x() - radioDot / 2, radio.center().y() - radioDot / 2, radioDot, radioDot));
    }

    const QFontMetrics title(backendTitleFont());
    const QFontMetrics subtitle(backendSubtitleFont());
    const qreal textHeight = title.height() + backendLineGap + subtitle.height();
    const qreal left = radio.right() + backendGap;
    const qreal width = inner.right() - left;
    // Title and subtitle are centred as one block on the inner rect's middle, level with the
    // radio's centre.
    qreal y = inner.center().y() - textHeight / 2;
    p.setFont(backendTitleFont());
    p.setPen(Theme::text().color());
    p.drawText(QRectF(left, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(m_text.title, Qt::ElideRight, int(width)));
    y += title.height() + backendLineGap;
    p.setFont(backendSubtitleFont());
    p.setPen(Theme::textMuted().color());
    p.drawText(QRectF(left, y, width, subtitle.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subtitle.elidedText(m_text.subtitle, Qt::ElideRight, int(width)));
    paintChoiceRing(p, r, choiceRadius, underMouse());
}
