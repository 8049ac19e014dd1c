/*
 * Builds and paints a raised card that works as one button: a bold title, a muted mono line below
 * it and an arrow at the trailing edge. The `when` line starts empty and its owner fills it in.
 * Its labels let mouse events pass through, so a press anywhere on the card reaches the button.
 */
#include "views/lens/lastruncard.h"

#include "views/shared/symbolview.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

LastRunCard::LastRunCard(Tone tone, QWidget *parent) : TWAbstractButton(parent)
{
    setObjectName(QStringLiteral("openLastResult"));
    setAccessibleName(QStringLiteral("Open last result"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::Space::l, Theme::Space::mPlus, Theme::Space::l, Theme::Space::l);
    row->setSpacing(Theme::Space::s);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(Theme::Space::xxs);
    auto *title = new TextBlock(QStringLiteral("Open last result"),
                                Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), this);
    title->setSingleLine(true);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    when = new TextBlock(QString(), Theme::font(Theme::Text::mono), Theme::textMuted(), this);
    when->setObjectName(QStringLiteral("lastRunWhen"));
    when->setSingleLine(true);
    when->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(title);
    lines->addWidget(when);
    row->addLayout(lines, 1);
    row->addWidget(new SymbolView(QStringLiteral("arrow.right"), 14, tone::deep(tone), this), 0,
                   Qt::AlignVCenter);
}

void LastRunCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom pixel row is trimmed once, and the surface and the focus ring are both drawn on
    // that same rect so their outlines match.
    const QRectF r = QRectF(rect()).adjusted(0, 0, 0, -1);
    Theme::paintRaisedSurface(p, r, Theme::background().color(), Theme::Radius::card);
    paintFocusRing(p, r, Theme::Radius::card);
}
