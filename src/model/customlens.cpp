/*
 * Makes custom lenses and turns their stored rows into Lens values; a new lens takes a fresh UUID
 * and the clock's current time.
 */
#include "model/customlens.h"

#include "base/clock.h"
#include "model/jsoncoding.h"

CustomLens::CustomLens(QString name, QString tagline, QString prompt, Tone tone, QString icon,
                       ResultKind kind)
    : m{QUuid::createUuid(),  std::move(name), std::move(tagline),         std::move(prompt),
        tone::rawValue(tone), std::move(icon), resultkind::rawValue(kind), Clock::current().now()}
{}

Lens CustomLens::lens() const
{
    // The prompt is passed into two Lens fields, and the group text is always "Custom".
    return Lens{json::fromUuid(m.id),
                m.name,
                m.tagline,
                m.prompt,
                QStringLiteral("Custom"),
                tone::fromRaw(m.toneRaw).value_or(Tone::Sage),
                m.icon,
                resultkind::fromRaw(m.kindRaw).value_or(ResultKind::Outfit),
                m.prompt,
                true,
                false};
}
