#pragma once

#include "model/colourfamily.h"
#include "model/garment.h"
#include "model/garmentcategory.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The text a closet search looks in: the piece's name, brand, material, its
// tags joined by spaces and the name of its main colour, joined by single
// spaces and lower-cased.
QString searchText(const Garment &piece);

// The words of a search's text: lower-cased, split at spaces, empty ones
// dropped, each kept once where it first stands, and no more than `limit`
// of them; `cut` says whether later words were left out. A search then
// costs what its different words cost, however often a word is repeated.
struct QueryWords
{
    QStringList words;
    bool cut = false;
};
QueryWords queryWords(const QString &text, qsizetype limit);

// What a closet search asks of a piece besides its words: its category, the
// family of its main colour, and tags it carries each exactly (compared as
// written, so already lower-cased by the caller). Nothing asked keeps every
// piece.
struct GarmentFilters
{
    std::optional<GarmentCategory> category;
    std::optional<ColourFamily> colourFamily;
    QStringList tags;
};

// Whether the piece passes the filters and its search text contains every
// one of the (already lower-cased) words as a part, with the words prepared
// once for a whole closet; no words and no filters match every piece. It looks
// at the piece's fields one by one instead of building the search text: a
// word holds no space, so it can never match across the spaces that join
// them. The colour's name is worked out only for a word that no other field
// holds and that some colour name could hold.
class GarmentQuery
{
public:
    explicit GarmentQuery(const QStringList &words, GarmentFilters filters = {});
    bool matches(const Garment &piece) const;
    // Whether it keeps every piece, so a search need not look at any.
    bool keepsAll() const;

private:
    struct Word
    {
        QString text;
        bool inSomeColourName = false;
    };
    QList<Word> m_words;
    GarmentFilters m_filters;
};
