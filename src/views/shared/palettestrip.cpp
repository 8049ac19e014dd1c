#include "views/shared/palettestrip.h"

#include "views/shared/hexcolour.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
constexpr qreal gap = Theme::Space::xxs;
constexpr qreal cornerRadius = Theme::Radius::tiny;
constexpr int preferredWidth = 120;

bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The blocks of a bar: when the gaps alone would leave the blocks less than
// a pixel each, a large closet would show an empty bar, so the blocks then
// close up and share the whole width and the bar still shows the families'
// shares.
struct Blocks
{
    qreal spacing;
    qreal share;
    qreal height;

    Blocks(int count, qreal width, qreal height)
        : spacing(width - gap * (count - 1) >= count ? gap : 0),
          share(qMax<qreal>(0, (width - spacing * (count - 1)) / qMax(1, count))), height(height)
    {}

    QRectF at(int i) const { return QRectF(i * (share + spacing), 0, share, height); }
};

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

void PaletteStrip::applySteps(const ListSteps<QString> &steps)
{
    ::applySteps(m_hexes, steps);
    update();
}

QList<QRectF> PaletteStrip::blockRects(int count, qreal width, qreal height)
{
    QList<QRectF> out;
    if (count <= 0)
        return out;
    const Blocks blocks(count, width, height);
    for (int i = 0; i < count; ++i)
        out << blocks.at(i);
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
    const int count = int(m_hexes.size());
    const Blocks blocks(count, width(), m_height);
    if (blocks.share < 1) {
        // More blocks than pixels: each pixel column takes the colour of the
        // block at its middle, and a run of columns of one colour is one
        // rectangle. A large closet's strip would otherwise draw hundreds of
        // blocks into every pixel.
        const auto blockAt = [&](int x) { return qMin(count - 1, int((x + 0.5) / blocks.share)); };
        for (int x = 0; x < width();) {
            const QString &hex = m_hexes.at(blockAt(x));
            int end = x + 1;
            while (end < width() && sameText(m_hexes.at(blockAt(end)), hex))
                ++end;
            p.setBrush(colourFromHex(hex));
            p.drawRect(QRectF(x, 0, end - x, m_height));
            x = end;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        QRectF block = blocks.at(i);
        if (block.left() >= width())
            break;
        if (block.width() <= 0)
            continue;
        // Closed-up neighbours of one colour are one rectangle: a large
        // closet's thousands of blocks come down to a run per colour. The
        // palette shares one text per colour, so most are the same text.
        int last = i;
        while (last + 1 < count && sameText(m_hexes.at(last + 1), m_hexes.at(i)) &&
               qFuzzyCompare(blocks.at(last + 1).left(), blocks.at(last).right()))
            ++last;
        block.setRight(blocks.at(last).right());
        p.setBrush(colourFromHex(m_hexes.at(i)));
        p.drawRect(block);
        i = last;
    }
}
