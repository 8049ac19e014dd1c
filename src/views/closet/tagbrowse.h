#pragma once

#include "model/garment.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The tags page's rules: the tag list with its counts, which pieces a
// selection shows and the texts that describe it. Tags are compared exactly
// as stored everywhere: "Cozy" and "cozy" are two tags.
namespace tagbrowse {

struct TagCount
{
    QString name;
    int count = 0;
    bool operator==(const TagCount &) const = default;
};

// Every distinct tag with the number of pieces carrying it (a tag written
// twice on one piece counts once). Higher counts first; equal counts by
// name, case-insensitively in the user's locale, and names that still tie
// ("Cozy", "cozy") by code points, so the order never changes between draws.
QList<TagCount> tagList(const QList<GarmentPtr> &pieces);
// Nothing selected: every piece. Match all: pieces carrying every selected
// tag; match any: pieces carrying at least one. Input order kept. A selected
// tag no piece carries hides everything under match all and adds nothing
// under match any.
QList<GarmentPtr> shown(const QList<GarmentPtr> &pieces, const QSet<QString> &selected, bool matchAll);

// The selection by code points ("Office" before "cozy"), as the summary
// row lists it.
QStringList selectionOrder(const QSet<QString> &selected);
// "2 selected", or none when nothing is.
QString subtitle(const QSet<QString> &selected);
// "Everything" with nothing selected, else "1 piece", "0 pieces", ….
QString summary(const QSet<QString> &selected, qsizetype shownCount);
// "office · 4".
QString chipLabel(const TagCount &tag);

} // namespace tagbrowse
