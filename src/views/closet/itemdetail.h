#pragma once

#include "model/garment.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// The texts of a piece's page and its tag rules; no widget, so a table test
// covers them.
namespace itemdetail {

// One line of the details card.
struct Row
{
    QString symbol;
    QString label;
    QString value;
    bool operator==(const Row &) const = default;
};

// The brand, or the category's label when the brand is empty.
QString subtitle(const Garment &garment);
// Subtitle, " · ", the material as stored, all in capitals.
QString headerLine(const Garment &garment);
// Material, Brand ("—" when empty), Category, Seasons ("Any" when none),
// Colour family, Cost (only when set; zero is shown), Added.
QList<Row> detailRows(const Garment &garment, const QLocale &locale = QLocale());
// A cost in dollars with no fraction digits, as the locale writes money.
QString costText(double cost, const QLocale &locale = QLocale());
// "0 tags", "1 tag", "3 tags".
QString tagCount(qsizetype count);

// The tags after adding a typed tag (spaces and tabs trimmed, lower-cased),
// or none when nothing would change (blank, already carried exactly, or
// longer than a tag may be).
std::optional<QStringList> withTag(const QStringList &tags, const QString &typed);
// The tags without every entry equal to `tag`.
QStringList withoutTag(QStringList tags, const QString &tag);

// The remove alert's title.
QString removeTitle(const Garment &garment);

} // namespace itemdetail
