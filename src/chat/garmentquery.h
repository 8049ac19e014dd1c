#pragma once

#include "model/garment.h"

#include <QString>
#include <QStringList>

// The text a closet search looks in: the piece's name, brand, material, its
// tags joined by spaces and the name of its main colour, joined by single
// spaces and lower-cased.
QString searchText(const Garment &piece);

// Whether the piece's search text contains every one of the (already
// lower-cased) words as a part; no words match every piece.
bool queryMatches(const Garment &piece, const QStringList &words);
