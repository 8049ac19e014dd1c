/*
 * Builds a lens run from a result by stamping the current clock time and keeping the result as
 * JSON bytes, which result() decodes again on each call. The time label is built on each call from
 * the stored instant after converting it to the given zone.
 */
#include "model/lensrun.h"

#include "base/clock.h"

LensRun::LensRun(QString lensId, const LensResult &result)
    : m{std::move(lensId), Clock::current().now(), result.toJsonBytes()}
{}

std::optional<LensResult> LensRun::result() const
{
    return LensResult::fromJsonBytes(m.resultJSON);
}

QString LensRun::ranAtLabel() const
{
    return ranAtLabel(QLocale(), QTimeZone::systemTimeZone());
}

QString LensRun::ranAtLabel(const QLocale &locale, const QTimeZone &zone) const
{
    const QDateTime at = m.ranAt.toTimeZone(zone);
    const QTime time = at.time();
    // Hours 0 and 12 become 12, and the rest are taken mod 12: 17:05 gives 5 and 00:30 gives 12.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // The day period is always "am"/"pm", whatever the locale calls it.
    return locale.toString(at.date(), QStringLiteral("ddd d MMM")) + QStringLiteral(" \u00b7 ") +
           locale.toString(QTime(hour12, time.minute()), QStringLiteral("h:mm")) +
           (time.hour() < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}
