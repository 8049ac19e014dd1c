#pragma once

#include "model/garment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The closet page's choices and the decisions it draws from them: which
// pieces the grid shows and in what order, and the palette that sums up the
// closet. Plain functions over the pieces, so the rules are tested alone.

// The order of the grid, stored by its raw text.
enum class ClosetSort { Recent, Name, Colour };

namespace closetsort {
// In menu order.
const QList<ClosetSort> &all();
QString rawValue(ClosetSort s);
// Exact raw text; anything else is no value.
std::optional<ClosetSort> fromRaw(const QString &raw);
// "Recent", "Name", "Colour".
QString label(ClosetSort s);
} // namespace closetsort

// The tile size of the grid, stored by its raw text.
enum class Density { Comfortable, Compact };

namespace density {
const QList<Density> &all();
QString rawValue(Density d);
std::optional<Density> fromRaw(const QString &raw);
// "Roomy", "Dense".
QString label(Density d);
QString symbol(Density d);
// The narrowest a grid column may be, and the room between tiles (points).
int columnMinimum(Density d);
int spacing(Density d);
} // namespace density

namespace closetgrid {

// The search text as matched: blanks and tabs (not line breaks) trimmed at
// both ends, then lower-cased.
QString searchQuery(const QString &search);

// Whether a piece matches a query already made by searchQuery(): its name,
// brand or material lower-cased, one of its tags as typed, or the colour name
// of its main colour lower-cased contains the query. Tags are not lower-cased,
// so a capitalised tag matches only through its lower-case part.
bool matches(const Garment &garment, const QString &query);

// The grid's pieces: failed ones left out, narrowed to the category and the
// search text, then sorted (stably: ties keep the given order).
QList<GarmentPtr> shown(const QList<GarmentPtr> &garments, std::optional<GarmentCategory> filter,
                        ClosetSort sort, const QString &search);

} // namespace closetgrid
