/*
 * Defines the five built-in lenses as one fixed list, and hashes a Lens over all of its fields.
 * Screens use the same Lens value for built-in and custom lenses. Each entry fills the fields in
 * declaration order and ends with the isCustom and asksForOccasion flags. Four entries carry an
 * instruction text for the model. The palette entry has an empty prompt and counts colour families
 * instead.
 */
#include "model/lens.h"

const QList<Lens> &Lens::builtIns()
{
    // A function-local static, built on the first call; the language guarantees it is built once
    // even if threads reach it together. Every entry has isCustom false, and only the planner has
    // asksForOccasion true, so only that lens asks the user for an occasion. The ids are fixed
    // words, never UUID text, which keeps them apart from custom lenses.
    static const QList<Lens> list{
        Lens{QStringLiteral("colorist"), QStringLiteral("The Colorist"),
             QStringLiteral("Builds outfits from colours that go together"),
             QStringLiteral(
                 "Looks at the colours of your pieces and builds an outfit from ones that go together."),
             QStringLiteral("Colour"), Tone::Peach, QStringLiteral("paintpalette"), ResultKind::Outfit,
             QStringLiteral(
                 "You are a colourist. Build one complete look from the closet where the colours work "
                 "together by colour theory \u2014 a warm triad, a tonal run, or a complementary pair. "
                 "Explain the harmony in the note. Then suggest two alternate looks with a different "
                 "harmony each."),
             false, false},
        Lens{QStringLiteral("minimalist"), QStringLiteral("The Minimalist"),
             QStringLiteral("Suggests pieces you could remove"),
             QStringLiteral(
                 "Finds near-duplicates, pieces outside your main colours, and pieces that are hard to "
                 "pair."),
             QStringLiteral("Editing down"), Tone::Ink, QStringLiteral("scissors"), ResultKind::Edit,
             QStringLiteral(
                 "You are a wardrobe editor. Pick two to four pieces the owner could let go of: "
                 "near-duplicates of each other, pieces that drift off the closet's dominant palette, or "
                 "pieces that don't combine with anything else. Give each a short, kind reason and a "
                 "flag."),
             false, false},
        Lens{QStringLiteral("curator"), QStringLiteral("The Curator"),
             QStringLiteral("Picks a small set of pieces that combine well"),
             QStringLiteral(
                 "Picks six to ten pieces that can be worn together in many combinations, and shows "
                 "three outfits from them."),
             QStringLiteral("Capsule wardrobe"), Tone::Denim, QStringLiteral("square.stack"),
             ResultKind::Capsule,
             QStringLiteral(
                 "You are a capsule curator. Choose a tight set of six to ten pieces that mix in almost "
                 "any direction \u2014 neutral grounds, one or two layers, a couple of bottoms. Then show "
                 "three ways they combine into looks."),
             false, false},
        Lens{QStringLiteral("planner"), QStringLiteral("The Planner"),
             QStringLiteral("Builds an outfit for an occasion"),
             QStringLiteral(
                 "You type the occasion. It builds an outfit for that occasion and the current season."),
             QStringLiteral("Occasion & season"), Tone::Honey, QStringLiteral("cloud.sun"),
             ResultKind::Outfit,
             QStringLiteral(
                 "You are a day planner. Dress the owner for the occasion and season given. Pick one "
                 "complete look that suits the setting and the temperature, and explain why in the "
                 "note. Add one alternate for if conditions change."),
             false, true},
        Lens{QStringLiteral("palette"), QStringLiteral("Your palette"),
             QStringLiteral("Shows the colour families of your pieces"),
             QStringLiteral("Counts your pieces by colour family and shows how many are in each."),
             QStringLiteral("Colour families"), Tone::Sage, QStringLiteral("swatchpalette"),
             ResultKind::Palette, QString(), false, false},
    };
    // Callers get a reference to the one list, so no copy is made per call.
    return list;
}

size_t qHash(const Lens &lens, size_t seed)
{
    // Enums enter the hash through their raw values. Every field that the defaulted operator==
    // compares is included, so two equal lenses always hash the same.
    return qHashMulti(seed, lens.id, lens.name, lens.tagline, lens.blurb, lens.knows,
                      tone::rawValue(lens.tone), lens.icon, resultkind::rawValue(lens.kind), lens.prompt,
                      lens.isCustom, lens.asksForOccasion);
}
