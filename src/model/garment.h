#pragma once

#include "model/garmentcategory.h"
#include "model/storedrecord.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

// The four states of a piece's statusRaw, in this order.
enum class GarmentStatus { Ready, Processing, Review, Error };

namespace garmentstatus {
QString rawValue(GarmentStatus s);
} // namespace garmentstatus

// One piece of clothing in the closet (or a photo-inbox draft).
class Garment : public StoredRecord
{
public:
    Garment(QString name, QString material, QString brand, GarmentCategory category, QStringList colors,
            QStringList seasons, QStringList tags, std::optional<double> cost, QDateTime addedAt,
            QString statusRaw, QString notes, std::optional<QString> imagePath = std::nullopt,
            std::optional<QString> sourceURL = std::nullopt);
    // Every field as stored, for the store's loader.
    struct Row
    {
        QUuid id;
        QString name, material, brand, categoryRaw;
        QStringList colors, seasons, tags;
        std::optional<double> cost;
        QDateTime addedAt;
        QString statusRaw, notes;
        std::optional<QString> imagePath, sourceURL;
        bool operator==(const Row &) const = default;
    };
    explicit Garment(Row row) : m(std::move(row)) {}
    const Row &row() const { return m; }

    QUuid id() const { return m.id; }
    QString name() const { return m.name; }
    QString material() const { return m.material; }
    QString brand() const { return m.brand; }
    QString categoryRaw() const { return m.categoryRaw; }
    QStringList colors() const { return m.colors; }
    QStringList seasons() const { return m.seasons; }
    QStringList tags() const { return m.tags; }
    std::optional<double> cost() const { return m.cost; }
    QDateTime addedAt() const { return m.addedAt; }
    // addedAt as a number that orders as the dates do, an invalid date
    // first; sorting on it reads each date once, not once per comparison.
    qint64 addedOrder() const;
    QString statusRaw() const { return m.statusRaw; }
    QString notes() const { return m.notes; }
    std::optional<QString> imagePath() const { return m.imagePath; }
    std::optional<QString> sourceURL() const { return m.sourceURL; }

    void setName(QString v) { assign(m.name, std::move(v)); }
    void setMaterial(QString v) { assign(m.material, std::move(v)); }
    void setBrand(QString v) { assign(m.brand, std::move(v)); }
    void setCategoryRaw(QString v) { assign(m.categoryRaw, std::move(v)); }
    void setColors(QStringList v) { assign(m.colors, std::move(v)); }
    void setSeasons(QStringList v) { assign(m.seasons, std::move(v)); }
    void setTags(QStringList v) { assign(m.tags, std::move(v)); }
    void setCost(std::optional<double> v) { assign(m.cost, v); }
    void setAddedAt(QDateTime v) { assign(m.addedAt, std::move(v)); }
    void setStatusRaw(QString v) { assign(m.statusRaw, std::move(v)); }
    void setNotes(QString v) { assign(m.notes, std::move(v)); }
    // Puts back every field as an earlier row() held it (the id stays).
    void restoreRow(const Row &before)
    {
        Row row = before;
        row.id = m.id;
        assign(m, std::move(row));
    }
    void setImagePath(std::optional<QString> v) { assign(m.imagePath, std::move(v)); }

    // Readings.
    GarmentCategory category() const; // unknown raw text reads as tops
    void setCategory(GarmentCategory c);
    GarmentStatus status() const; // unknown raw text reads as ready
    QString primaryHex() const;   // first colour, or "#6f8a4e"
    QString addedMonth() const;   // "MMM yyyy" in the current locale
    QString addedMonth(const QLocale &locale) const;
    bool isInCloset() const { return status() == GarmentStatus::Ready; }

private:
    Row m;
};

using GarmentPtr = std::shared_ptr<Garment>;
