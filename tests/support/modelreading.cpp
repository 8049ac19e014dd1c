/*
 * Builds a photo-reading callback that drives StylistService directly and returns its typed
 * GenPhotoRead answer.
 */
#include "modelreading.h"

#include "model/stylisterror.h"
#include "stylist/genphotoread.h"
#include "stylist/stylistservice.h"

namespace testsupport {

PhotoDescription::ModelReading modelReading(StylistService &service, int *calls)
{
    // The service is captured by reference and the counter by pointer, so both must outlive every
    // use of the returned reading.
    return [&service, calls](QStringList labels, QStringList colours, std::optional<QString> photo,
                             CancelToken token) -> QCoro::Task<GenPhotoRead> {
        if (calls)
            ++*calls;
        auto ready = service.requireReady(token);
        co_await std::move(ready);
        QStringList photos;
        if (photo && service.canSeePhotos())
            photos.append(*photo);
        // For labels {"shirt", "cotton"} and colours {"blue"} this gives "Labels: shirt, cotton.
        // Colours: blue.".
        const QString prompt =
            QStringLiteral("Labels: %1. Colours: %2.")
                .arg(labels.join(QStringLiteral(", ")), colours.join(QStringLiteral(", ")));
        // StylistError and Cancelled pass through unchanged, and anything else is rethrown as a
        // StylistError with the service's friendly wording.
        try {
            auto answer = service.generate<GenPhotoRead>(QStringLiteral("Describe the garment."), prompt,
                                                         photos, 0.3, token);
            co_return co_await std::move(answer);
        } catch (const StylistError &) {
            throw;
        } catch (const Cancelled &) {
            throw;
        } catch (...) {
            throw StylistError(StylistService::friendlyMessage(std::current_exception()));
        }
    };
}

} // namespace testsupport
