#include "readers/photodescription.h"

#include "model/answerlimits.h"
#include "model/colourname.h"
#include "model/colournormalise.h"
#include "model/stylisterror.h"
#include "model/tagtext.h"
#include "stylist/genphotoread.h"
#include "stylist/stylistservice.h"

#include <QPointer>

namespace {
// "Saw: " and the first labels; nothing when the scan saw nothing, so a note
// never reads "Saw: " with an empty reading after it.
QString scanNote(const QStringList &labels)
{
    if (labels.isEmpty())
        return {};
    return QStringLiteral("Saw: ") + labels.mid(0, 4).join(QStringLiteral(", "));
}

// The note with one more fact after it; a fact alone starts the note.
QString withFact(const QString &note, const QString &fact)
{
    if (note.isEmpty())
        return fact.left(1).toUpper() + fact.mid(1);
    return note + QStringLiteral(" \u00b7 ") + fact;
}
} // namespace

QCoro::Task<PhotoDescription> PhotoDescription::make(QString path, StylistService *stylist,
                                                     bool fallbackToScan, CancelToken token)
{
    QPointer<StylistService> service(stylist);
    auto scanning = PhotoReader::scan(path);
    const PhotoScan scan = co_await std::move(scanning);
    token.throwIfCancelled();
    if (!service || !service->state().isReady())
        co_return fromScan(scan);

    std::optional<GenPhotoRead> answer;
    try {
        auto asking = service->readPhoto(scan.labels, scan.colours, path, token);
        answer = co_await std::move(asking);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        if (!fallbackToScan)
            throw;
    }
    token.throwIfCancelled();
    if (!service)
        throw Cancelled();
    if (!answer)
        co_return guessFromScan(scan);
    // Asked after the reading: a refused photo changes what the model saw.
    co_return fromReading(scan, *answer, readerOf(*service));
}

PhotoDescription PhotoDescription::fromScan(const PhotoScan &scan)
{
    PhotoDescription d;
    d.category = scan.guessedCategory;
    d.colours = scan.colours.mid(0, 3);
    d.labels = scan.labels;
    d.note = scanNote(scan.labels);
    return d;
}

PhotoDescription PhotoDescription::guessFromScan(const PhotoScan &scan)
{
    PhotoDescription d = fromScan(scan);
    d.note = withFact(d.note, QStringLiteral("the model didn't answer, so these details are a guess"));
    return d;
}

PhotoDescription PhotoDescription::fromReading(const PhotoScan &scan, const GenPhotoRead &reading,
                                               Reader reader)
{
    PhotoDescription d = fromScan(scan);
    // Only a model that saw the photo knows its colours better than the
    // measurement; colour words it writes that name no colour are dropped.
    if (reader == Reader::LocalWithPhoto) {
        const QStringList colours = normaliseColours(reading.colours, {});
        if (!colours.isEmpty())
            d.colours = colours;
    }
    d.name = reading.name;
    d.category = garmentcategory::fromRaw(reading.category);
    if (!d.category)
        d.category = scan.guessedCategory;
    d.material = reading.material;
    // A model may repeat itself: each tag once, whatever its letter case. A
    // tag longer than any piece keeps is dropped, as the chat drops it.
    for (const QString &tag : reading.tags)
        if (tagtext::fits(tag) && !d.tags.contains(tag, Qt::CaseInsensitive))
            d.tags.append(tag);
    switch (reader) {
    case Reader::LocalWithPhoto:
        d.note = QStringLiteral("Your local model read the colours from the photo");
        break;
    case Reader::LocalTextOnly:
        d.note = withFact(d.note, QStringLiteral("named by your local model"));
        break;
    case Reader::OnDevice:
        d.note = withFact(d.note, QStringLiteral("named by the on-device model"));
        break;
    }
    return d;
}

PhotoDescription::Reader PhotoDescription::readerOf(const StylistService &stylist)
{
    if (stylist.canSeePhotos())
        return Reader::LocalWithPhoto;
    return stylist.settings().backend() == StylistBackend::Local ? Reader::LocalTextOnly : Reader::OnDevice;
}

QString PhotoDescription::suggestedName(GarmentCategory category) const
{
    const QString first = colours.isEmpty() ? QStringLiteral("New") : colourName(colours.first());
    const QString second = labels.isEmpty() ? garmentcategory::label(category).toLower() : labels.first();
    return first + QLatin1Char(' ') + second;
}
