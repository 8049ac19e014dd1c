/*
 * A clickable card offering to create a lens: a dashed plus tile beside a title and a line of
 * text, inside a dashed rounded outline. A MotionValue eases a hover fraction toward 1 when the
 * pointer enters and toward 0 when it leaves, repainting on each change. paintEvent fills the
 * card's ground at that fraction before drawing the outline and focus ring. The tile and texts
 * take neither mouse events nor focus, so clicks and focus land on the card.
 */
#include "views/lens/createlenscard.h"

#include "views/lens/lenscard.h"
#include "views/shared/icons.h"
#include "views/shared/motionvalue.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int createIconSide = 48;
constexpr qreal createIconPoints = 22;

// Mouse events pass through a decoration to the card underneath, and Tab never stops on it.
void makeDecoration(QWidget *w)
{
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
}
} // namespace

// The plus on a dashed square.
class CreateLensCard::PlusTile : public QWidget
{
public:
    explicit PlusTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(createIconSide, createIconSide);
        makeDecoration(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel keeps a stroke centred on the rectangle's edge inside the
        // widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(Theme::inkTint().color());
        QPen pen(Theme::hairlineStrong().color(), Theme::hairlineWidth, Qt::CustomDashLine);
        pen.setDashPattern({4, 3});
        p.setPen(pen);
        p.drawPath(Theme::roundedRect(r, Theme::Radius::small));
        // The icon is sized by createIconPoints times the theme's icon scale and centred in the
        // tile.
        const qreal side = createIconPoints * Theme::iconScale;
        Icons::paint(p, QStringLiteral("plus"),
                     QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), createIconPoints,
                     Theme::textMuted().color());
    }
};

CreateLensCard::CreateLensCard(QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("createLensCard"));
    setAccessibleName(QStringLiteral("Create a lens"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Each animation step only schedules a repaint; paintEvent reads the current value.
    m_hover = new MotionValue(
        Theme::motionQuick(), [this] { update(); }, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(LensCard::padding, LensCard::padding, LensCard::padding, LensCard::padding);
    row->setSpacing(Theme::Space::mPlus);
    row->addWidget(new PlusTile(this), 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(Theme::Space::xs);
    auto *title =
        new TextBlock(QStringLiteral("Create a lens"), Theme::font(Theme::Text::title), Theme::text(), this);
    auto *line =
        new TextBlock(QStringLiteral("Describe what you want in your own words, and save it as a lens."),
                      Theme::font(Theme::Text::body, Theme::noteWeight), Theme::textMuted(), this);
    line->setObjectName(QStringLiteral("createLensCardLine"));
    line->setExtraLineSpacing(2);
    makeDecoration(title);
    makeDecoration(line);
    text->addWidget(title);
    text->addWidget(line);
    row->addLayout(text, 1);
}

qreal CreateLensCard::hoverProgress() const
{
    return m_hover->value();
}

void CreateLensCard::enterEvent(QEnterEvent *event)
{
    m_hover->setTarget(1);
    TWAbstractButton::enterEvent(event);
}

void CreateLensCard::leaveEvent(QEvent *event)
{
    m_hover->setTarget(0);
    TWAbstractButton::leaveEvent(event);
}

void CreateLensCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The value is clamped to 0..1 before it is used as the fill's strength. At 0 the fill is
    // skipped entirely.
    const qreal t = qBound(0.0, m_hover->value(), 1.0);
    if (t > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::background().at(t));
        p.drawPath(Theme::roundedRect(r, Theme::Radius::card));
    }
    QPen pen(Theme::hairlineStrong().color(), Theme::hairlineWidth, Qt::CustomDashLine);
    pen.setDashPattern({5, 4});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The outline is inset a further half pixel from the fill, so the dashes fall inside the
    // card's edge.
    p.drawPath(Theme::roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), Theme::Radius::card));
    // The focus ring is drawn last, over the outline.
    paintFocusRing(p, r, Theme::Radius::card);
}
