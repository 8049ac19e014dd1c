#pragma once

#include "model/garmentcategory.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

class Garment;

// The editable fields of a piece before a chat change, kept so the change can
// be undone.
struct GarmentSnapshot
{
    GarmentSnapshot() = default;
    // A cost that is not a finite number becomes no cost (see ProposalDraft).
    GarmentSnapshot(QString name, QString material, QString brand, GarmentCategory category,
                    QStringList colors, QStringList seasons, QStringList tags, std::optional<double> cost,
                    QString notes);
    static GarmentSnapshot of(const Garment &garment);

    QString name;
    QString material;
    QString brand;
    GarmentCategory category = GarmentCategory::Tops;
    QStringList colors;
    QStringList seasons;
    QStringList tags;
    std::optional<double> cost;
    QString notes;

    bool operator==(const GarmentSnapshot &) const = default;

    // Fails (none) only for a cost that is not finite.
    std::optional<QJsonObject> toJson() const;
    // Throws JsonDecodeError.
    static GarmentSnapshot read(const QJsonValue &value);
};

size_t qHash(const GarmentSnapshot &snapshot, size_t seed = 0);
