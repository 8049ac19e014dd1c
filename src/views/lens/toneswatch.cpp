/*
 * Paints one tone as a filled circle that checks like a radio button. Auto-exclusive siblings
 * leave only one swatch checked, and each toggle schedules a repaint. The checked swatch gets a
 * dark outer ring with a surface-coloured ring just inside it, so the choice reads on any tone.
 */
#include "views/lens/toneswatch.h"

#include "views/lens/lenswizardstate.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

namespace {
constexpr int swatchSide = 38;
constexpr qreal ringWidth = 2;
} // namespace

ToneSwatch::ToneSwatch(Tone tone, QWidget *parent) : TWAbstractButton(parent, Role::Choice), m_tone(tone)
{
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    // Heard and shown by its plain word, never by the stored raw text.
    const QString name = lenswizard::toneName(tone);
    setAccessibleName(name);
    setToolTip(plainToolTip(name));
    setFixedSize(swatchSide, swatchSide);
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

QSize ToneSwatch::sizeHint() const
{
    return QSize(swatchSide, swatchSide);
}

void ToneSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(tone::mark(m_tone).color());
    p.drawEllipse(r);
    if (isChecked()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::ink().color(), ringWidth));
        // A pen is centred on its path, so this path sits half a pen (1 point) in and the whole
        // 2-point ink stroke stays inside the 38-point circle.
        p.drawEllipse(r.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
        p.setPen(QPen(Theme::surface().color(), ringWidth));
        // The surface ring sits 3 points in: past the 2-point ink ring, plus half of its own pen.
        const qreal in = ringWidth + ringWidth / 2;
        p.drawEllipse(r.adjusted(in, in, -in, -in));
    }
    paintFocusRing(p, r, r.height() / 2);
}
