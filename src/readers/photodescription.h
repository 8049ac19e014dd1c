#pragma once

#include "base/cancel.h"
#include "model/garmentcategory.h"
#include "readers/photoreader.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class StylistService;
struct GenPhotoRead;

// A photo's proposed closet entry: the model's reading laid over the photo
// reader's measured facts, with a note on where the details came from.
struct PhotoDescription
{
    std::optional<QString> name;
    std::optional<GarmentCategory> category;
    QStringList colours; // at most three, main colour first
    std::optional<QString> material;
    QStringList tags;
    QStringList labels; // every label of the scan
    QString note;       // empty when the scan saw nothing and no model answered

    // Who named the piece when the model answered.
    enum class Reader { LocalWithPhoto, LocalTextOnly, OnDevice };
    // The reader the stylist's model is now: whether it saw the photo, and
    // which backend it runs on.
    static Reader readerOf(const StylistService &stylist);

    // Scans the photo and, when the stylist's model is ready, has it read
    // the photo. A failed scan (StylistError "Couldn't open that image.") and
    // cancellation always reach the caller; a failing model does too unless
    // `fallbackToScan` is set, which gives the scan's facts instead. Runs on
    // the GUI thread.
    static QCoro::Task<PhotoDescription> make(QString path, StylistService *stylist, bool fallbackToScan,
                                              CancelToken token = {});

    // The scan's facts alone.
    static PhotoDescription fromScan(const PhotoScan &scan);
    // The model's reading over the scan's facts.
    static PhotoDescription fromReading(const PhotoScan &scan, const GenPhotoRead &reading, Reader reader);
    // The scan's facts after the model did not answer.
    static PhotoDescription guessFromScan(const PhotoScan &scan);

    // A name for a piece whose description carries none: the main colour's
    // name and the first label, or "New" and the category.
    QString suggestedName(GarmentCategory category) const;
};
