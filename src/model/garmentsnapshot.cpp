/*
 * Captures a piece's editable fields as a value, writes them as a JSON object, reads them back,
 * and hashes them to agree with equality. of() copies through Garment's getters, so an unknown
 * stored category becomes tops. toJson and read use the same keys, with cost the only optional
 * member.
 */
#include "model/garmentsnapshot.h"

#include "model/garment.h"
#include "model/hashing.h"
#include "model/jsoncoding.h"

#include <cmath>

GarmentSnapshot::GarmentSnapshot(QString name, QString material, QString brand, GarmentCategory category,
                                 QStringList colors, QStringList seasons, QStringList tags,
                                 std::optional<double> cost, QString notes)
    : name(std::move(name)), material(std::move(material)), brand(std::move(brand)), category(category),
      colors(std::move(colors)), seasons(std::move(seasons)), tags(std::move(tags)),
      cost(json::finiteOrNone(cost)), notes(std::move(notes))
{}

GarmentSnapshot GarmentSnapshot::of(const Garment &g)
{
    return GarmentSnapshot(g.name(), g.material(), g.brand(), g.category(), g.colors(), g.seasons(), g.tags(),
                           g.cost(), g.notes());
}

std::optional<QJsonObject> GarmentSnapshot::toJson() const
{
    // The public field can be assigned directly, bypassing the constructor's check. JSON has no
    // NaN or infinity, so such a snapshot is refused rather than written.
    if (cost && !std::isfinite(*cost))
        return std::nullopt;
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("material"), material},
                  {QStringLiteral("brand"), brand},
                  {QStringLiteral("category"), garmentcategory::rawValue(category)},
                  {QStringLiteral("colors"), json::fromStrings(colors)},
                  {QStringLiteral("seasons"), json::fromStrings(seasons)},
                  {QStringLiteral("tags"), json::fromStrings(tags)},
                  {QStringLiteral("notes"), notes}};
    json::insertOptional(o, QStringLiteral("cost"), cost);
    return o;
}

GarmentSnapshot GarmentSnapshot::read(const QJsonValue &value)
{
    const json::ObjectReader r(value, "GarmentSnapshot");
    // Each field of the default snapshot is overwritten in turn. A missing or mistyped key throws
    // before anything is returned.
    GarmentSnapshot s;
    s.name = r.string("name");
    s.material = r.string("material");
    s.brand = r.string("brand");
    s.category = json::readRaw(r.string("category"), garmentcategory::fromRaw, "GarmentCategory");
    s.colors = r.strings("colors");
    s.seasons = r.strings("seasons");
    s.tags = r.strings("tags");
    s.cost = r.optionalNumber("cost");
    s.notes = r.string("notes");
    return s;
}

size_t qHash(const GarmentSnapshot &s, size_t seed)
{
    // Category is hashed by its raw text and cost through qHashOptional, so an absent cost hashes
    // differently from a present one.
    return qHashMulti(seed, s.name, s.material, s.brand, garmentcategory::rawValue(s.category), s.colors,
                      s.seasons, s.tags, qHashOptional(s.cost), s.notes);
}
