#pragma once

#include "model/garmentcategory.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

// A piece proposed in the chat but not yet in the closet.
struct ProposalDraft
{
    ProposalDraft() = default;
    // A cost that is not a finite number becomes no cost: JSON cannot hold it,
    // and a card that cannot be written would cost the message its cards.
    ProposalDraft(QString id, QString name, GarmentCategory category, QStringList colors,
                  std::optional<QString> material, std::optional<QString> brand, QStringList seasons,
                  QStringList tags, std::optional<double> cost, std::optional<QString> notes,
                  std::optional<QString> imageName, std::optional<QString> sourceURL, QString origin);

    QString id; // the proposal's handle, such as "p1"
    QString name;
    GarmentCategory category = GarmentCategory::Tops;
    QStringList colors;
    std::optional<QString> material;
    std::optional<QString> brand;
    QStringList seasons;
    QStringList tags;
    std::optional<double> cost;
    std::optional<QString> notes;
    std::optional<QString> imageName;
    std::optional<QString> sourceURL;
    QString origin; // "text", "photo" or "link" when the chat writes it; any text reads

    bool operator==(const ProposalDraft &) const = default;

    // Fails (none) only for a cost that is not finite.
    std::optional<QJsonObject> toJson() const;
    // Throws JsonDecodeError.
    static ProposalDraft read(const QJsonValue &value);
};

size_t qHash(const ProposalDraft &draft, size_t seed = 0);
