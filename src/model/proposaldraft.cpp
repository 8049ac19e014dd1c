/*
 * Converts a chat proposal between its fields and JSON, and hashes it. The constructor drops a
 * non-finite cost, toJson refuses one that reached the field another way, and read fills a
 * default-built draft key by key. qHash covers the same fields that the defaulted == compares, so
 * drafts that compare equal also hash equal.
 */
#include "model/proposaldraft.h"

#include "model/hashing.h"
#include "model/jsoncoding.h"

#include <cmath>

ProposalDraft::ProposalDraft(QString id, QString name, GarmentCategory category, QStringList colors,
                             std::optional<QString> material, std::optional<QString> brand,
                             QStringList seasons, QStringList tags, std::optional<double> cost,
                             std::optional<QString> notes, std::optional<QString> imageName,
                             std::optional<QString> sourceURL, QString origin)
    : id(std::move(id)), name(std::move(name)), category(category), colors(std::move(colors)),
      material(std::move(material)), brand(std::move(brand)), seasons(std::move(seasons)),
      tags(std::move(tags)), cost(json::finiteOrNone(cost)), notes(std::move(notes)),
      imageName(std::move(imageName)), sourceURL(std::move(sourceURL)), origin(std::move(origin))
{}

std::optional<QJsonObject> ProposalDraft::toJson() const
{
    // The fields are public and read() assigns cost without the constructor's filter, so a
    // non-finite cost can still be here; the whole object then fails rather than being written
    // with an unreadable number.
    if (cost && !std::isfinite(*cost))
        return std::nullopt;
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("category"), garmentcategory::rawValue(category)},
                  {QStringLiteral("colors"), json::fromStrings(colors)},
                  {QStringLiteral("seasons"), json::fromStrings(seasons)},
                  {QStringLiteral("tags"), json::fromStrings(tags)},
                  {QStringLiteral("origin"), origin}};
    // The six optional fields go through json::insertOptional, and read() reads the same keys back
    // with optionalString and optionalNumber.
    json::insertOptional(o, QStringLiteral("material"), material);
    json::insertOptional(o, QStringLiteral("brand"), brand);
    json::insertOptional(o, QStringLiteral("cost"), cost);
    json::insertOptional(o, QStringLiteral("notes"), notes);
    json::insertOptional(o, QStringLiteral("imageName"), imageName);
    json::insertOptional(o, QStringLiteral("sourceURL"), sourceURL);
    return o;
}

// Starts from the default draft, so a key that the reader lets through leaves the default, such as
// category Tops; the cost is not passed through finiteOrNone here.
ProposalDraft ProposalDraft::read(const QJsonValue &value)
{
    const json::ObjectReader r(value, "ProposalDraft");
    ProposalDraft d;
    d.id = r.string("id");
    d.name = r.string("name");
    // The stored text is matched by garmentcategory::fromRaw, and json::readRaw is passed the name
    // "GarmentCategory" for a text that matches no category.
    d.category = json::readRaw(r.string("category"), garmentcategory::fromRaw, "GarmentCategory");
    d.colors = r.strings("colors");
    d.material = r.optionalString("material");
    d.brand = r.optionalString("brand");
    d.seasons = r.strings("seasons");
    d.tags = r.strings("tags");
    d.cost = r.optionalNumber("cost");
    d.notes = r.optionalString("notes");
    d.imageName = r.optionalString("imageName");
    d.sourceURL = r.optionalString("sourceURL");
    d.origin = r.string("origin");
    return d;
}

// The category is hashed by its raw text, and each optional field through qHashOptional, in the
// order the struct declares them.
size_t qHash(const ProposalDraft &d, size_t seed)
{
    return qHashMulti(seed, d.id, d.name, garmentcategory::rawValue(d.category), d.colors,
                      qHashOptional(d.material), qHashOptional(d.brand), d.seasons, d.tags,
                      qHashOptional(d.cost), qHashOptional(d.notes), qHashOptional(d.imageName),
                      qHashOptional(d.sourceURL), d.origin);
}
