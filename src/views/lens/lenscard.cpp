/*
 * Builds and animates one lens tile: an icon tile, the name and tagline beside it with a trailing
 * arrow, a blurb, and a footer holding the "knows" chip and the last-run label. A MotionValue
 * eases toward 0 or 1 as the pointer enters or leaves. Each step calls hoverMoved, which shifts
 * the layout margins so the content rises with the painted surface, and repaints both the card and
 * its Arrow, which reads the same value. setLens and setLastRun refill the existing children
 * instead of rebuilding them.
 */
#include "views/lens/lenscard.h"

#include "views/shared/chip.h"
#include "views/shared/colourmix.h"
#include "views/shared/icons.h"
#include "views/shared/lensglyphtile.h"
#include "views/shared/motionvalue.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int iconSide = 44;
constexpr qreal iconPoints = 20;
constexpr qreal arrowPoints = 16;
// Room around a tile's surface: above for its lift, below for its shadow.
constexpr int roomAbove = 3;
constexpr int roomBelow = 6;

QFont nameFont()
{
    QFont f = Theme::font(Theme::Text::title);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    return f;
}

// Children take no mouse events and no focus, so every press and the keyboard focus go to the card
// itself.
void makeDecoration(QWidget *w)
{
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
}

// The shadow under a tile, from resting (0) to lifted (1): ink at 0.06, 1
// down and tight, to ink at 0.12, 4 down, spread over 7 points.
void paintTileShadow(QPainter &p, const QRectF &r, qreal radius, qreal lifted)
{
    // Near rest, the theme's ordinary soft shadow is drawn instead of the rings.
    if (lifted <= 0.01) {
        Theme::paintSoftShadow(p, r, radius);
        return;
    }
    // Rings that widen and fade, so the shadow has a soft edge, not a band.
    const qreal spread = 1 + 6 * lifted;
    // Worked values: at lifted 1 the spread is 7, the offset 4 and the opacity 0.12; at 0.5 they
    // are 4, 2.5 and 0.09.
    const qreal down = 1 + 3 * lifted;
    const int rings = 6;
    const qreal opacity = 0.06 + 0.06 * lifted;
    p.setPen(Qt::NoPen);
    // The largest ring is drawn first and each ring adds opacity/rings. Near the surface all six
    // rings overlap, while the outer band is covered by only one, so the shadow fades outward.
    for (int i = rings; i >= 1; --i) {
        const qreal grow = spread * i / rings;
        p.setBrush(Theme::shadowInk().at(opacity / rings));
        p.drawPath(
            Theme::roundedRect(r.translated(0, down).adjusted(-grow, -grow, grow, grow), radius + grow));
    }
}

} // namespace

// The arrow at the top trailing corner: faint at rest, the tone's deep
// colour and 2 points further on under the pointer.
class LensCard::Arrow : public QWidget
{
public:
    explicit Arrow(LensCard *card) : QWidget(card), m_card(card)
    {
        // The widget is one arrow plus `lift` wide, so the arrow can slide `lift` points right
        // without being clipped.
        const int side = qCeil(arrowPoints * Theme::iconScale);
        setFixedSize(side + int(LensCard::lift), side);
        makeDecoration(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal t = m_card->hoverProgress();
        const qreal side = arrowPoints * Theme::iconScale;
        const QColor c = mixColour(Theme::textFaint(), tone::deep(m_card->lens().tone), t);
        // At full hover the arrow sits `lift` (2) points right and is drawn wholly in the tone's
        // deep colour.
        Icons::paint(p, QStringLiteral("arrow.right"), QRectF(LensCard::lift * t, 0, side, side), arrowPoints,
                     c);
    }

private:
    LensCard *m_card;
};

LensCard::LensCard(const Lens &lens, const LensRunPtr &lastRun, QWidget *parent)
    : TWAbstractButton(parent), m_lens(lens), m_lastRun(lastRun)
{
    setObjectName(QStringLiteral("lensCard"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_hover = new MotionValue(
        Theme::motionQuick(), [this] { hoverMoved(); }, this);

    m_column = new QVBoxLayout(this);
    // The extra 1 point each side matches the surface inset in paintEvent. roomAbove and roomBelow
    // keep space for the lift and the deepest shadow.
    m_column->setContentsMargins(padding + 1, padding + roomAbove, padding + 1, padding + roomBelow);
    m_column->setSpacing(Theme::Space::m);

    auto *top = new QHBoxLayout;
    top->setSpacing(Theme::Space::m);
    m_icon = new LensGlyphTile(iconSide, Theme::Radius::small, iconPoints, this);
    makeDecoration(m_icon);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(Theme::Space::xs);
    m_name = new TextBlock(lens.name, nameFont(), Theme::text(), this);
    m_name->setObjectName(QStringLiteral("lensCardName"));
    // A long name is cut on its second line, as the tagline is.
    m_name->setMaximumLines(2);
    m_tagline = new TextBlock(lens.tagline, Theme::font(Theme::Text::body, Theme::noteWeight),
                              Theme::textMuted(), this);
    m_tagline->setObjectName(QStringLiteral("lensCardTagline"));
    m_tagline->setMaximumLines(2);
    names->addWidget(m_name);
    names->addWidget(m_tagline);
    top->addLayout(names, 1);
    m_arrow = new Arrow(this);
    top->addWidget(m_arrow, 0, Qt::AlignTop);
    m_column->addLayout(top);

    m_blurb = new TextBlock(lens.blurb, Theme::font(Theme::Text::body), Theme::textSecondary(), this);
    m_blurb->setObjectName(QStringLiteral("lensCardBlurb"));
    m_blurb->setExtraLineSpacing(3);
    m_blurb->setMaximumLines(3);
    m_column->addWidget(m_blurb);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(Theme::Space::s);
    // Custom lenses get a Sage chip; built-ins pass no tone.
    m_knows =
        new Chip(lens.knows, lens.isCustom ? std::optional<Tone>(Tone::Sage) : std::nullopt, false, this);
    m_knows->setObjectName(QStringLiteral("lensCardKnows"));
    footer->addWidget(m_knows, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    // A step up from the small mono, which never draws its colour whole.
    m_lastRunLabel =
        new TextBlock(QString(), Theme::font(Theme::Text::mono, Theme::noteWeight), Theme::textFaint(), this);
    m_lastRunLabel->setObjectName(QStringLiteral("lensCardLastRun"));
    m_lastRunLabel->setSingleLine(true);
    footer->addWidget(m_lastRunLabel, 0, Qt::AlignVCenter);
    m_column->addLayout(footer);

    // Applied after construction so that every text child, the chip included, leaves presses and
    // focus to the card.
    for (QWidget *w :
         {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_tagline), static_cast<QWidget *>(m_blurb),
          static_cast<QWidget *>(m_knows), static_cast<QWidget *>(m_lastRunLabel)})
        makeDecoration(w);
    // These set the icon's look, the accessible name and description, and the last-run label's
    // visibility, which the constructor does not set otherwise.
    setLens(lens);
    setLastRun(lastRun);
}

void LensCard::setWidest(int width)
{
    setMaximumWidth(width);
    const QMargins m = m_column->contentsMargins();
    const int inside = width - m.left() - m.right();
    m_blurb->setMaximumTextWidth(inside);
    m_knows->setMaximumWidth(inside);
    // The names share their row with the icon and the arrow.
    const int names = inside - iconSide - m_arrow->width() - 2 * Theme::Space::m;
    // The names row also holds the icon and the arrow with two gaps of Space::m between them:
    // names = width − 2·(padding + 1) − 44 − arrow width − 2·Space::m.
    m_name->setMaximumTextWidth(names);
    m_tagline->setMaximumTextWidth(names);
}

void LensCard::setLens(const Lens &lens)
{
    m_lens = lens;
    m_icon->setLook(lens.tone, lens.icon);
    m_name->setText(lens.name);
    m_tagline->setText(lens.tagline);
    m_blurb->setText(lens.blurb);
    m_knows->setText(lens.knows);
    setAccessibleName(accessibleText(lens.name));
    setAccessibleDescription(accessibleText(lens.tagline));
    update();
}

void LensCard::setLastRun(const LensRunPtr &lastRun)
{
    m_lastRun = lastRun;
    const QString text = lastRunText(lastRun);
    m_lastRunLabel->setText(text);
    // An empty label is hidden, so a lens that never ran shows only its chip in the footer.
    m_lastRunLabel->setVisible(!text.isEmpty());
}

QString LensCard::lastRunText() const
{
    return lastRunText(m_lastRun);
}

QString LensCard::lastRunText(const LensRunPtr &lastRun)
{
    // A null run gives empty text, which setLastRun uses to hide the label.
    return lastRun ? QStringLiteral("Last run ") + lastRun->ranAtLabel() : QString();
}

qreal LensCard::hoverProgress() const
{
    return m_hover->value();
}

void LensCard::setHovered(bool hovered)
{
    // Repeated enter or leave events do not retarget the motion.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hover->setTarget(hovered ? 1 : 0);
}

void LensCard::hoverMoved()
{
    // The content rises with the surface.
    const int up = qRound(lift * m_hover->value());
    // Top and bottom margins change by the same `up` in opposite directions, so their sum and the
    // card's height stay fixed. Example: at 0.5, `up` = 1, so the top margin is padding + 2 and
    // the bottom padding + 7.
    m_column->setContentsMargins(padding + 1, padding + roomAbove - up, padding + 1,
                                 padding + roomBelow + up);
    m_arrow->update();
    update();
}

void LensCard::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    TWAbstractButton::enterEvent(event);
}

void LensCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    TWAbstractButton::leaveEvent(event);
}

void LensCard::focusInEvent(QFocusEvent *event)
{
    TWAbstractButton::focusInEvent(event);
    // Repainted so the focus ring appears or disappears.
    update();
}

void LensCard::focusOutEvent(QFocusEvent *event)
{
    TWAbstractButton::focusOutEvent(event);
    update();
}

void LensCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_hover->value();
    // Room below for the deepest shadow; the surface rises into the top.
    const QRectF r = QRectF(rect()).adjusted(1, roomAbove, -1, -roomBelow).translated(0, -lift * t);
    // At t = 1 the surface sits 2 points up inside the 3 points of roomAbove. Only the shadow's
    // input is clamped to 0–1.
    paintTileShadow(p, r, Theme::Radius::card, qBound(0.0, t, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::background().color());
    p.drawPath(Theme::roundedRect(r, Theme::Radius::card));
    Theme::strokeInside(p, r, Theme::Radius::card, Theme::hairline().color());
    // The ring is painted only while the card can take focus.
    if (focusPolicy() != Qt::NoFocus)
        paintFocusRing(p, r, Theme::Radius::card);
}
