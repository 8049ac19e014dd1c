/*
 * Draws a fixed-size row of rounded colour squares from hex strings, names them for accessibility
 * and shows the colour name of the square under the pointer. Size, painting and hit-testing share
 * one stride: the swatch side plus the gap.
 */
#include "views/closet/swatches.h"

#include "model/colourname.h"
#include "views/closet/draftrow.h"
#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"
#include "views/shared/tooltiprule.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

Swatches::Swatches(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("draftSwatches"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Swatches::setColours(const QStringList &colours)
{
    // Unchanged colours skip the name lookup, the relayout and the repaint.
    if (colours == m_colours)
        return;
    m_colours = colours;
    QStringList names;
    for (const QString &hex : colours)
        names.append(colourName(hex));
    setAccessibleName(names.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QSize Swatches::sizeHint() const
{
    const qsizetype n = m_colours.size();
    // n squares need n - 1 gaps between them; with no colours the width is zero.
    return QSize(n == 0 ? 0 : int(n * DraftRow::swatchSide + (n - 1) * DraftRow::swatchGap),
                 DraftRow::swatchSide);
}

bool Swatches::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Dividing by the stride maps a point in the gap after a square to that square.
        const int i = help->pos().x() / (DraftRow::swatchSide + DraftRow::swatchGap);
        if (i >= 0 && i < m_colours.size())
            tooltiprule::show(help->globalPos(), colourName(m_colours.at(i)), this);
        else
            QToolTip::hideText();
        // The tooltip event is always consumed, so the default tooltip handling never runs.
        return true;
    }
    return QWidget::event(event);
}

void Swatches::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    qreal x = 0;
    for (const QString &hex : m_colours) {
        const QRectF square(x, 0, DraftRow::swatchSide, DraftRow::swatchSide);
        p.fillPath(Theme::roundedRect(square, DraftRow::swatchRadius), colourFromHex(hex));
        Theme::strokeInside(p, square, DraftRow::swatchRadius, Theme::hairline().color());
        x += DraftRow::swatchSide + DraftRow::swatchGap;
    }
}
