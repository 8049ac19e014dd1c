#include "views/shared/palettestrip.h"

#include "views/shared/hexcolor.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal gap = Theme::Space::xxs;
constexpr qreal cornerRadius = Theme::Radius::tiny;
constexpr int preferredWidth = 120;
} // namespace

PaletteStrip::PaletteStrip(const QStringList &hexes, qreal height, QWidget *parent)
    : QWidget(parent), m_height(height)
{
    setObjectName(QStringLiteral("paletteStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHexes(hexes);
}

void PaletteStrip::setHexes(const QStringList &hexes)
{
    m_hexes = hexes;
    update();
}

QList<QRectF> PaletteStrip::blockRects(int count, qreal width, qreal height)
{
    QList<QRectF> out;
    if (count <= 0)
        return out;
    // When the gaps alone would leave the blocks less than a pixel each, a
    // large closet would show an empty bar: the blocks then close up and
    // share the whole width, so the bar still shows the families' shares.
    const qreal spacing = width - gap * (count - 1) >= count ? gap : 0;
    const qreal share = qMax<qreal>(0, (width - spacing * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        out << QRectF(i * (share + spacing), 0, share, height);
    return out;
}

QSize PaletteStrip::sizeHint() const
{
    return QSize(preferredWidth, qCeil(m_height));
}

QSize PaletteStrip::minimumSizeHint() const
{
    return QSize(0, qCeil(m_height));
}

void PaletteStrip::paintEvent(QPaintEvent *)
{
    if (m_hexes.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Theme::roundedRect(QRectF(0, 0, width(), m_height), cornerRadius));
    p.setPen(Qt::NoPen);
    const QList<QRectF> blocks = blockRects(int(m_hexes.size()), width(), m_height);
    for (int i = 0; i < blocks.size(); ++i) {
        QRectF block = blocks.at(i);
        if (block.left() >= width())
            break;
        if (block.width() <= 0)
            continue;
        // Closed-up neighbours of one colour are one rectangle: a large
        // closet's thousands of blocks come down to a run per colour.
        int last = i;
        while (last + 1 < blocks.size() && m_hexes.at(last + 1) == m_hexes.at(i) &&
               qFuzzyCompare(blocks.at(last + 1).left(), blocks.at(last).right()))
            ++last;
        block.setRight(blocks.at(last).right());
        p.setBrush(colorFromHex(m_hexes.at(i)));
        p.drawRect(block);
        i = last;
    }
}
