#pragma once

#include "model/resultkind.h"
#include "model/tone.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

// A way of reading the closet: the built-in ones and the user's own lenses
// (turned into this value before use) look the same to every screen.
struct Lens
{
    QString id; // a fixed word for a built-in lens, the record's UUID text for a custom one
    QString name;
    QString tagline;
    QString blurb;
    QString knows;
    Tone tone = Tone::Sage;
    QString icon;
    ResultKind kind = ResultKind::Outfit;
    QString prompt; // empty for the palette lens, which needs no model
    bool isCustom = false;
    bool asksForOccasion = false;

    bool operator==(const Lens &) const = default;

    // The five built-in lenses, in list order.
    static const QList<Lens> &builtIns();
};

size_t qHash(const Lens &lens, size_t seed = 0);
