#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// Decodes photos from outside (files the user picked, pages, pastes) within a
// bounded time and memory. A few header bytes can promise gigapixels, and
// some decoders hold the whole promised image whatever size is asked for, so
// the declared size is checked before anything is decoded:
//   - a baseline JPEG decodes straight to the asked size (the decoder scales
//     while it decodes), so it may declare up to `scaledPixelLimit`;
//   - every other form (progressive JPEG, PNG, WebP, TIFF …) is decoded whole
//     first and may declare up to `wholePixelLimit`.
// PNG text chunks are dropped before decoding: the decoder would read each
// into memory whole, whatever length it declares.
namespace photodecode {

inline constexpr qint64 scaledPixelLimit = 64'000'000;
inline constexpr qint64 wholePixelLimit = 24'000'000;
// Larger sources are refused before anything is read.
inline constexpr qint64 maxSourceBytes = 128 * 1024 * 1024;

// The pixels a photo may declare, told from the start of its data (the
// first few hundred kilobytes hold a JPEG's frame header): the scaled limit
// for a baseline JPEG, the whole limit for anything else.
qint64 pixelLimit(const QByteArray &head);

// The longer side at most maxSide, proportions kept, never enlarged.
QSize bounded(QSize size, int maxSide);

// The first image of the source, upright (its orientation applied), at most
// maxSide on its longer side; a null image when the source is no image, is
// cut short, or declares more pixels than its form may.
QImage decode(QIODevice *source, int maxSide);
QImage decodeFile(const QString &path, int maxSide);
QImage decodeData(const QByteArray &data, int maxSide);
// Each side at most `side`, proportions not kept: for readers that squeeze
// the photo into a square anyway.
QImage decodeFileSquashed(const QString &path, int side);
// The shorter side at most `side`, proportions kept, never enlarged: for
// thumbnails cropped to a square of that side.
QImage decodeFileCovering(const QString &path, int side);

// The size the source declares, upright; invalid when it can't be told or
// the source is refused by the limits above. Reads only the header.
QSize declaredSize(const QByteArray &data);

} // namespace photodecode
