#pragma once

#include "model/garmentcategory.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// What the photo reader found in one photo, without any language model.
struct PhotoScan
{
    QStringList labels;  // at most 12, most confident first, "_" read as " "
    QStringList colours; // at most 3, "#rrggbb" in lower case, most populous first
    std::optional<GarmentCategory> guessedCategory;
};

// Plain facts from a photo file: image labels from the classifier, the main
// colours of the garment and a category guessed from the labels. Stateless.
class PhotoReader
{
public:
    PhotoReader() = delete;

    // Reads the photo on a background thread; throws StylistError
    // "Couldn't open that image." when the file is no image.
    static QCoro::Task<PhotoScan> scan(QString path);
    // The same, synchronously on the calling thread.
    static PhotoScan read(const QString &path);

    static QStringList labels(const QImage &image);
    static QStringList dominantColours(const QImage &image);
    static QString hex(double r, double g, double b);
    static std::optional<GarmentCategory> guessCategory(const QStringList &labels);

    // The side of the square the colours are measured on.
    static constexpr int measureSide = 40;
};
