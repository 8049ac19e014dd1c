#include "views/shared/garmenttile.h"

#include "views/shared/garmentart.h"
#include "views/shared/garmentglyph.h"
#include "views/shared/linewrapper.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QVarLengthArray>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr qreal cornerRadius = Theme::Radius::small;
constexpr qreal materialTracking = 0.2;
// Shadow at rest and lifted: opacity, blur and drop.
constexpr qreal restOpacity = 0.06, restBlur = 1, restDrop = 1;
constexpr qreal liftOpacity = 0.12, liftBlur = 7, liftDrop = 4;

struct Fonts
{
    QFont name, material, brand;
    qreal nameHeight, materialHeight, brandHeight;
};

const Fonts &fonts(bool compact)
{
    static const auto make = [](bool c) {
        const garmenttile::Metrics &m = garmenttile::metrics(c);
        Fonts f;
        f.name = Theme::font(m.nameSize, QFont::DemiBold);
        f.material = Theme::font(m.materialSize, QFont::Normal, Theme::Design::Mono);
        f.material.setLetterSpacing(QFont::AbsoluteSpacing, materialTracking);
        f.brand = Theme::font(m.brandSize, QFont::DemiBold);
        f.nameHeight = QFontMetricsF(f.name).height();
        f.materialHeight = QFontMetricsF(f.material).height();
        f.brandHeight = QFontMetricsF(f.brand).height();
        return f;
    };
    static const Fonts regular = make(false);
    static const Fonts small = make(true);
    return compact ? small : regular;
}

qreal mix(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

// A soft shadow: a few widening fills whose opacities add up to about
// `opacity` under the card.
void paintShadow(QPainter &p, const QRectF &rect, qreal radius, qreal opacity, qreal blur, qreal drop)
{
    if (blur <= restBlur + 0.01 && qFuzzyCompare(drop, restDrop) && qFuzzyCompare(opacity, restOpacity)) {
        Theme::paintSoftShadow(p, rect, radius);
        return;
    }
    const int layers = qMax(2, qCeil(blur));
    const qreal each = opacity / layers;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::shadowInk().at(each));
    for (int k = 0; k < layers; ++k) {
        const qreal spread = blur * (1 - qreal(k) / layers) - blur / 2;
        p.drawPath(Theme::roundedRect(rect.translated(0, drop).adjusted(-spread, -spread, spread, spread),
                                      radius + qMax<qreal>(0, spread)));
    }
    p.restore();
}

void paintCardUncached(QPainter &p, const QRectF &card, qreal t)
{
    paintShadow(p, card, cornerRadius, mix(restOpacity, liftOpacity, t), mix(restBlur, liftBlur, t),
                mix(restDrop, liftDrop, t));
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::background().color());
    p.drawPath(Theme::roundedRect(card, cornerRadius));
    Theme::strokeInside(p, card, cornerRadius, Theme::hairline());
}

// Shadow, fill and outline of the card. A grid paints many cards of one size
// at rest or lifted, so those two looks are painted once per size and kept;
// a card halfway through its hover motion is painted afresh.
void paintCard(QPainter &p, const QRectF &card, qreal t)
{
    const bool settled = t <= 0 || t >= 1;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (!settled || card.isEmpty()) {
        paintCardUncached(p, card, t);
        return;
    }
    static QCache<QString, QPixmap> cache(4 * 1024); // KiB
    // Room for the shadow around the card: little at rest, more lifted.
    const qreal room = t >= 1 ? liftBlur + liftDrop : restBlur + restDrop + 1;
    const QSizeF logical(card.width() + 2 * room, card.height() + 2 * room);
    const QString key = QString::number(card.width()) + u'x' + QString::number(card.height()) + u'|' +
                        QString::number(t >= 1) + u'|' + QString::number(dpr) +
                        (Theme::isDark() ? u'd' : u'l');
    QPixmap *pixmap = cache.object(key);
    if (!pixmap) {
        const QSize pixels(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr));
        pixmap = new QPixmap(pixels);
        pixmap->setDevicePixelRatio(dpr);
        pixmap->fill(Qt::transparent);
        QPainter cp(pixmap);
        cp.setRenderHint(QPainter::Antialiasing);
        paintCardUncached(cp, QRectF(QPointF(room, room), card.size()), t);
        cp.end();
        cache.insert(key, pixmap, qMax(1, pixels.width() * pixels.height() * 4 / 1024));
    }
    p.drawPixmap(card.topLeft() - QPointF(room, room), *pixmap);
}

} // namespace

namespace garmenttile {

const Metrics &metrics(bool compact)
{
    using T = Theme::Text;
    using S = Theme::Space;
    static const Metrics regular{S::mPlus,        72,  S::xs, T::callout.points, T::mono.points,
                                 T::label.points, S::m};
    static const Metrics small{S::m,    54, S::xxs, T::body.points, T::monoSmall.points, T::caption.points,
                               S::sPlus};
    return compact ? small : regular;
}

qreal height(bool compact)
{
    const Metrics &m = metrics(compact);
    const Fonts &f = fonts(compact);
    const qreal text = f.nameHeight + f.materialHeight + f.brandHeight + 2 * m.lineSpacing;
    return qCeil(2 * m.padding + qMax(m.picture, text));
}

QStringList textLines(const Garment &garment)
{
    QStringList lines{garment.name(), garment.material().toUpper()};
    // Not trimmed: a brand of spaces is a brand.
    if (!garment.brand().isEmpty())
        lines << garment.brand();
    return lines;
}

namespace {
qreal textWidthFor(const Metrics &m, qreal cardWidth)
{
    return qMax<qreal>(0, cardWidth - 2 * m.padding - m.picture - m.spacing);
}
} // namespace

namespace {
const QFont &fontAt(const Fonts &f, int line)
{
    return line == 0 ? f.name : line == 1 ? f.material : f.brand;
}

QString cut(const Fonts &f, int line, const QString &text, qreal width)
{
    // Read only as far as the card shows: a stored name may be very long.
    return elidedLine(text, fontAt(f, line), width);
}

// A line as drawn: its text laid out, and its height, which is the font's
// own unless a glyph comes from a fallback font of taller metrics (a CJK
// corner bracket), which sets the line's ascent and descent.
struct LaidLine
{
    QStaticText text;
    qreal height = 0;
};

LaidLine laidOut(const Fonts &f, int line, bool compact, const QString &text, qreal width)
{
    static QCache<QString, LaidLine> cache(3000);
    const QString key =
        QString::number(line) + u'|' + QString::number(compact) + u'|' + QString::number(width) + u'|' + text;
    LaidLine *laid = cache.object(key);
    if (!laid) {
        const QString shown = cut(f, line, text, width);
        laid =
            new LaidLine{preparedPlainText(shown, fontAt(f, line)), drawnLineHeight(shown, fontAt(f, line))};
        cache.insert(key, laid);
    }
    return *laid;
}
} // namespace

QStringList shownLines(const Garment &garment, bool compact, qreal cardWidth)
{
    const Fonts &f = fonts(compact);
    const qreal w = textWidthFor(metrics(compact), cardWidth);
    const QStringList lines = textLines(garment);
    QStringList out;
    for (int i = 0; i < lines.size(); ++i)
        out << laidOut(f, i, compact, lines.at(i), w).text.text();
    return out;
}

PhotoThumbnails::State paintUncached(QPainter &p, const QRectF &rect, const Garment &garment, bool compact,
                                     const State &state, PhotoThumbnails *thumbnails,
                                     WhileLoading whileLoading)
{
    PhotoThumbnails &photos = thumbnails ? *thumbnails : PhotoThumbnails::shared();
    const Metrics &m = metrics(compact);
    const Fonts &f = fonts(compact);
    const qreal t = qBound<qreal>(0, state.hover, 1);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = rect.translated(0, -lift * t);

    paintCard(p, card, t);

    const QRectF art(card.left() + m.padding, card.center().y() - m.picture / 2, m.picture, m.picture);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    const PhotoThumbnails::State photo =
        GarmentArt::paint(p, art, GarmentArt::Content::of(garment), cornerRadius, dpr, photos);
    if (photo == PhotoThumbnails::State::Loading && whileLoading == WhileLoading::Glyph)
        GarmentGlyph::paint(p, art, garment.category(), garment.colors(), cornerRadius);

    const qreal textLeft = art.right() + m.spacing;
    const qreal textWidth = textWidthFor(m, card.width());
    const QStringList lines = textLines(garment);
    // Each line is cut and laid out once and kept, and is as tall as it
    // draws: a name partly drawn by a fallback font keeps clear of the
    // material below it.
    QVarLengthArray<LaidLine, 3> laid;
    qreal textHeight = -m.lineSpacing;
    for (int i = 0; i < lines.size(); ++i) {
        laid.append(laidOut(f, i, compact, lines.at(i), textWidth));
        textHeight += laid.back().height + m.lineSpacing;
    }
    qreal y = card.center().y() - textHeight / 2;
    const QColor colours[] = {Theme::text(), Theme::textMuted(), Theme::textSecondary()};
    for (int i = 0; i < laid.size(); ++i) {
        p.setFont(fontAt(f, i));
        p.setPen(colours[i]);
        p.drawStaticText(QPointF(textLeft, y), laid.at(i).text);
        y += laid.at(i).height + m.lineSpacing;
    }

    if (state.focused)
        Theme::paintFocusRing(p, card, cornerRadius);
    p.restore();
    return photo;
}

namespace {

// Room kept around a cached card for its shadow: little at rest, more lifted.
constexpr qreal restRoom = restBlur + restDrop + 1;
constexpr qreal liftedRoom = liftBlur + liftDrop + lift;

// A number per thumbnail cache for the card keys, never reused, so a cache
// made where a deleted one lived cannot be taken for it.
quint64 cacheNumber(PhotoThumbnails &photos)
{
    static QHash<PhotoThumbnails *, quint64> numbers;
    static quint64 next = 0;
    auto it = numbers.find(&photos);
    if (it == numbers.end()) {
        it = numbers.insert(&photos, ++next);
        QObject::connect(&photos, &QObject::destroyed, [object = &photos] { numbers.remove(object); });
    }
    return it.value();
}

QCache<QString, QPixmap> &cardPixmaps()
{
    // About two screens of compact cards at twice the pixel ratio (KiB).
    static QCache<QString, QPixmap> cache(32 * 1024);
    static const bool cleared = [] {
        // The old appearance's cards will not be shown again soon.
        QObject::connect(&Theme::instance(), &Theme::changed, [] { cache.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return cache;
}

// Appends a number as raw text units: keys are built on every paint, and
// formatting numbers would cost more than the lookup.
void appendNumber(QString &key, quint64 n)
{
    do {
        key += QChar(char16_t(0x100 + (n & 0xfff)));
        n >>= 12;
    } while (n);
    key += QChar(u'|');
}

} // namespace

PhotoThumbnails::State paint(QPainter &p, const QRectF &rect, const Garment &garment, bool compact,
                             const State &state, PhotoThumbnails *thumbnails, WhileLoading whileLoading)
{
    PhotoThumbnails &photos = thumbnails ? *thumbnails : PhotoThumbnails::shared();
    const qreal t = qBound<qreal>(0, state.hover, 1);
    const bool settled = t <= 0 || t >= 1;
    const QTransform &transform = p.worldTransform();
    if (!settled || rect.isEmpty() || !p.device() || transform.type() > QTransform::TxTranslate)
        return paintUncached(p, rect, garment, compact, state, &photos, whileLoading);

    const qreal dpr = p.device()->devicePixelRatioF();
    // The card is kept at its position within a device pixel (in eighths),
    // and drawn where its pixels line up with the device's, so it looks
    // exactly as painted in place.
    const QPointF device = transform.map(rect.topLeft()) * dpr;
    const QPoint eighths(qRound((device.x() - std::floor(device.x())) * 8),
                         qRound((device.y() - std::floor(device.y())) * 8));
    const QPointF offset = QPointF(eighths) / 8 / dpr;

    const std::optional<QString> imagePath = garment.imagePath();
    QString key;
    key.reserve(128);
    const QChar separator(0x1f);
    key += garment.name() + separator + garment.material() + separator + garment.brand() + separator +
           garment.colors().join(separator) + separator + imagePath.value_or(QString()) + separator;
    appendNumber(key, quint64(garment.category()));
    appendNumber(key, quint64(qRound(rect.width() * 8)));
    appendNumber(key, quint64(qRound(rect.height() * 8)));
    appendNumber(key, quint64(eighths.x() * 9 + eighths.y()));
    appendNumber(key, quint64(qRound(dpr * 100)));
    appendNumber(key, cacheNumber(photos));
    appendNumber(key,
                 (compact ? 1 : 0) | (t >= 1 ? 2 : 0) | (state.focused ? 4 : 0) | (Theme::isDark() ? 8 : 0));
    // Last: whether the card shows its photo (p) or its glyph (g).
    key += imagePath ? u'p' : u'g';

    QCache<QString, QPixmap> &cache = cardPixmaps();
    QPixmap *pixmap = cache.object(key);
    PhotoThumbnails::State photo =
        imagePath ? PhotoThumbnails::State::Ready : PhotoThumbnails::State::Unavailable;
    if (!pixmap && imagePath) {
        // Only a decoded photo, or one that cannot be read, makes a card
        // worth keeping; a card waiting for its photo is painted afresh.
        const Metrics &m = metrics(compact);
        PhotoThumbnails::Key thumbnail;
        thumbnail.name = *imagePath;
        thumbnail.pixelSide = qCeil(m.picture * dpr);
        thumbnail.pixelRadius = cornerRadius * dpr;
        thumbnail.border = Theme::hairline().color();
        thumbnail.borderWidth = Theme::hairlineWidth * dpr;
        thumbnail.devicePixelRatio = dpr;
        QPixmap unused;
        photo = photos.lookup(thumbnail, &unused);
        if (photo == PhotoThumbnails::State::Loading)
            return paintUncached(p, rect, garment, compact, state, &photos, whileLoading);
        if (photo == PhotoThumbnails::State::Unavailable) {
            key.back() = u'g';
            pixmap = cache.object(key);
        }
    }

    // Whole device pixels of room, so the card's pixels stay on the device's.
    const qreal room = std::ceil((t >= 1 ? liftedRoom : restRoom) * dpr) / dpr;
    const QPointF at = rect.topLeft() - QPointF(room, room) - offset;
    if (!pixmap) {
        const QSizeF logical(rect.width() + 2 * room + 1, rect.height() + 2 * room + 1);
        const QSize pixels(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr));
        auto fresh = std::make_unique<QPixmap>(pixels);
        fresh->setDevicePixelRatio(dpr);
        fresh->fill(Qt::transparent);
        QPainter cp(fresh.get());
        const PhotoThumbnails::State painted =
            paintUncached(cp, QRectF(QPointF(room, room) + offset, rect.size()), garment, compact, state,
                          &photos, whileLoading);
        cp.end();
        if (painted != photo) {
            // The photo came or went in between: show this once, keep nothing.
            p.drawPixmap(at, *fresh);
            return painted;
        }
        const int cost = qMax(1, pixels.width() * pixels.height() * 4 / 1024);
        pixmap = fresh.get();
        if (!cache.insert(key, fresh.release(), cost))
            return paintUncached(p, rect, garment, compact, state, &photos, whileLoading);
    }
    Theme::drawPixelCopy(p, at, *pixmap);
    return photo;
}

} // namespace garmenttile
