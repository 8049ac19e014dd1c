/*
 * Builds pieces and turns their stored raw texts and dates into readings. A new piece gets a fresh
 * id and stores its category as raw text. Unknown raw texts for category or status fall back to
 * tops or ready instead of failing.
 */
#include "model/garment.h"

#include <QLocale>
#include <limits>

namespace garmentstatus {
QString rawValue(GarmentStatus s)
{
    switch (s) {
    case GarmentStatus::Ready:
        return QStringLiteral("ready");
    case GarmentStatus::Processing:
        return QStringLiteral("processing");
    case GarmentStatus::Review:
        return QStringLiteral("review");
    case GarmentStatus::Error:
        return QStringLiteral("error");
    }
    return QStringLiteral("ready");
}
} // namespace garmentstatus

// The id is created here, so each piece built this way is new. The Row constructor keeps a stored
// id instead.
Garment::Garment(QString name, QString material, QString brand, GarmentCategory category, QStringList colors,
                 QStringList seasons, QStringList tags, std::optional<double> cost, QDateTime addedAt,
                 QString statusRaw, QString notes, std::optional<QString> imagePath,
                 std::optional<QString> sourceURL)
    : m{QUuid::createUuid(),
        std::move(name),
        std::move(material),
        std::move(brand),
        garmentcategory::rawValue(category),
        std::move(colors),
        std::move(seasons),
        std::move(tags),
        cost,
        std::move(addedAt),
        std::move(statusRaw),
        std::move(notes),
        std::move(imagePath),
        std::move(sourceURL)}
{}

GarmentCategory Garment::category() const
{
    return garmentcategory::fromRaw(m.categoryRaw).value_or(GarmentCategory::Tops);
}

void Garment::setCategory(GarmentCategory c)
{
    setCategoryRaw(garmentcategory::rawValue(c));
}

GarmentStatus Garment::status() const
{
    // The match is exact: a statusRaw of "Ready" matches none of the four texts and reads as ready
    // through the fallback below.
    for (GarmentStatus s :
         {GarmentStatus::Ready, GarmentStatus::Processing, GarmentStatus::Review, GarmentStatus::Error})
        if (garmentstatus::rawValue(s) == m.statusRaw)
            return s;
    return GarmentStatus::Ready;
}

qint64 Garment::addedOrder() const
{
    // An invalid date takes the smallest qint64, so it sorts before every valid date, including
    // pre-epoch ones whose keys are negative.
    return m.addedAt.isValid() ? m.addedAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

QString Garment::primaryHex() const
{
    return m.colors.isEmpty() ? QStringLiteral("#6f8a4e") : m.colors.first();
}

QString Garment::addedMonth() const
{
    return addedMonth(QLocale());
}

QString Garment::addedMonth(const QLocale &locale) const
{
    // The date is converted to local time first, so a UTC date near a month's edge shows the
    // user's month.
    return locale.toString(m.addedAt.toLocalTime(), QStringLiteral("MMM yyyy"));
}
