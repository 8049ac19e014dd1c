// Reading a garment photo through the model: the photo goes to a local model
// that can look at it; a model that turns it down is asked again from the
// scan alone and remembered as one that refuses photos.
#include "model/colourname.h"
#include "model/stylisterror.h"
#include "stylist/genphotoread.h"
#include "stylist/photoreadprompt.h"
#include "stylist/stylistservice.h"

QCoro::Task<GenPhotoRead> StylistService::readPhoto(QStringList labels, QStringList colours,
                                                    std::optional<QString> photo, CancelToken token)
{
    // Tasks are made in statements of their own: g++ 12 mishandles
    // temporaries inside a co_await expression.
    auto ready = requireReady(token);
    co_await std::move(ready);
    QStringList names;
    for (const QString &hex : colours)
        names << colourName(hex).toLower();

    std::exception_ptr failure;
    if (photo && canSeePhotos()) {
        std::optional<StylistError> refusal;
        try {
            auto reading = describePhoto(photo, names, labels, token);
            co_return co_await std::move(reading);
        } catch (const StylistError &e) {
            if (e.refused())
                refusal = e;
            else
                failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (refusal) {
            try {
                auto reading = describePhoto(std::nullopt, names, labels, token);
                GenPhotoRead read = co_await std::move(reading);
                // A failure that merely met the photo (a passing HTTP 500)
                // says nothing about whether the model takes images.
                if (refusal->noImages())
                    markPhotoRefused();
                co_return read;
            } catch (const Cancelled &) {
                throw Cancelled();
            } catch (...) {
            }
            // Report what the photo request met; the retry's own failure would tell the user less.
            throw StylistError(refusal->message(), true);
        }
    } else {
        try {
            auto reading = describePhoto(std::nullopt, names, labels, token);
            co_return co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        throw Cancelled();
    } catch (const StylistError &) {
        throw;
    } catch (...) {
        throw StylistError(friendlyMessage(failure));
    }
}

QCoro::Task<GenPhotoRead> StylistService::describePhoto(std::optional<QString> photo, QStringList colourNames,
                                                        QStringList labels, CancelToken token)
{
    const bool withPhoto = photo.has_value();
    QString instructions = photoreadprompt::instructions(withPhoto);
    QString prompt = photoreadprompt::prompt(withPhoto, colourNames, labels);
    QStringList photos;
    if (photo)
        photos << *photo;
    auto answer = generate<GenPhotoRead>(std::move(instructions), std::move(prompt), std::move(photos),
                                         photoreadprompt::temperature, token);
    co_return co_await std::move(answer);
}
