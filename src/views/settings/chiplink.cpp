/*
 * Wraps a Chip in a button whose only painting is the focus ring. The chip sits inset by the ring
 * width and ignores the mouse, so clicks reach the button, which runs the spec's action.
 */
#include "views/settings/chiplink.h"

#include "views/shared/chip.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

ChipLink::ChipLink(const StepChipSpec &spec, bool dashed, QWidget *parent) : TWAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(spec.text);
    m_chip = new Chip(spec.text, spec.tone, dashed, this);
    m_chip->setObjectName(QStringLiteral("stepChip"));
    m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Room around the chip for the focus ring.
    m_chip->setGeometry(QRect(QPoint(ring, ring), m_chip->sizeHint()));
    // Fixed at the chip's size plus 3 on every side; e.g. a 60×24 chip gives a 66×30 button.
    setFixedSize(m_chip->sizeHint() + QSize(2 * ring, 2 * ring));
    connect(this, &QAbstractButton::clicked, this, spec.action);
}

void ChipLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(p, QRectF(rect()), height() / 2.0);
}
