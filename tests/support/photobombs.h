#pragma once

#include <QByteArray>
#include <QSize>

// Photo files that promise more than they hold, made in memory for the
// decoding tests and benchmarks.
namespace photobombs {
// A tiny progressive JPEG whose frame header declares `declared` pixels.
QByteArray progressiveJpeg(QSize declared);
// A 1 × 1 PNG with a text chunk that declares `textBytes` bytes and holds a few.
QByteArray pngWithHugeText(quint32 textBytes = 620'000'000);
// An ordinary baseline JPEG photo of the given size, with detail in it.
QByteArray ordinaryJpeg(QSize size);
// The first half of an ordinary JPEG.
QByteArray truncatedJpeg(QSize size);
} // namespace photobombs
