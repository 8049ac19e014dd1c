// The lens runs and the lens analysis of the stylist service: the texts and
// the result building live in their own files; this is the flow around the
// model and how its failures reach the lens screens.
#include "base/clock.h"
#include "base/log.h"
#include "model/stylisterror.h"
#include "stylist/closetlisting.h"
#include "stylist/gencapsule.h"
#include "stylist/genedit.h"
#include "stylist/genoutfit.h"
#include "stylist/lensanalysisprompt.h"
#include "stylist/lensbrief.h"
#include "stylist/lensresultbuilder.h"
#include "stylist/palettecount.h"
#include "stylist/stylistpersona.h"
#include "stylist/stylistservice.h"

namespace {
// Lens runs read loosely; the analysis (0.4) and photo reading (0.3) less so.
constexpr double lensTemperature = 0.8;

// The plain text of an error for the log.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

QString StylistService::persona()
{
    return stylistPersona();
}

QCoro::Task<LensResult> StylistService::runLens(Lens lens, QList<GarmentPtr> pieces,
                                                std::optional<QString> occasion, CancelToken token)
{
    if (lens.kind == ResultKind::Palette)
        co_return palettecount::result(pieces);

    // Tasks are made in statements of their own: g++ 12 mishandles
    // temporaries inside a co_await expression.
    auto ready = requireReady(token);
    co_await std::move(ready);
    const ClosetListing listing = closetlisting::make(pieces);
    const QString seasonLine = lensbrief::seasonLine(Clock::current().now().toLocalTime().date(), occasion);
    const QString instructions = lensbrief::instructions(lens.prompt);
    const QString prompt = lensbrief::prompt(seasonLine, listing.text);

    std::exception_ptr failure;
    try {
        switch (lens.kind) {
        case ResultKind::Outfit: {
            auto answer = generate<GenOutfit>(instructions, prompt, {}, lensTemperature, token);
            const GenOutfit outfit = co_await std::move(answer);
            co_return lensresultbuilder::outfit(outfit, listing.pieceNumbers, occasion);
        }
        case ResultKind::Edit: {
            auto answer = generate<GenEdit>(instructions, prompt, {}, lensTemperature, token);
            const GenEdit edit = co_await std::move(answer);
            co_return lensresultbuilder::edit(edit, listing.pieceNumbers);
        }
        case ResultKind::Capsule: {
            auto answer = generate<GenCapsule>(instructions, prompt, {}, lensTemperature, token);
            const GenCapsule capsule = co_await std::move(answer);
            co_return lensresultbuilder::capsule(capsule, listing.pieceNumbers);
        }
        case ResultKind::Palette: // counted above, without a model
            co_return palettecount::result(pieces);
        }
    } catch (const Cancelled &) {
        throw Cancelled();
    } catch (...) {
        failure = std::current_exception();
    }

    QString message;
    QString logged;
    bool refused = false;
    try {
        std::rethrow_exception(failure);
    } catch (const StylistError &e) {
        message = logged = e.message();
        refused = e.refused();
    } catch (...) {
        message = friendlyMessage(failure);
        logged = describe(failure);
    }
    qCWarning(lcModel, "lens %s failed: %s", qUtf8Printable(lens.id), qUtf8Printable(logged));
    throw StylistError(message, refused);
}

QCoro::Task<GenLensAnalysis> StylistService::analyseLens(QString description, CancelToken token)
{
    auto ready = requireReady(token);
    co_await std::move(ready);
    try {
        auto answer = generate<GenLensAnalysis>(lensanalysisprompt::instructions(),
                                                lensanalysisprompt::prompt(description), {},
                                                lensanalysisprompt::temperature, token);
        co_return co_await std::move(answer);
    } catch (const Cancelled &) {
        throw Cancelled();
    } catch (const StylistError &) {
        throw;
    } catch (...) {
        throw StylistError(friendlyMessage(std::current_exception()));
    }
}
