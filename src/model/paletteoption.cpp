/*
 * Holds the fixed list of named colour swatches in a function-local static. The list is built
 * once, on the first call, and every caller shares it through a const reference.
 */
#include "model/paletteoption.h"

const QList<PaletteOption> &PaletteOption::all()
{
    // The entries stay in this order. Because id() returns the hex, two swatches with the same hex
    // would have the same id; every hex here is distinct.
    static const QList<PaletteOption> list{
        {QStringLiteral("Olive"), QStringLiteral("#6f8a4e")},
        {QStringLiteral("Tile sage"), QStringLiteral("#aec088")},
        {QStringLiteral("Herb"), QStringLiteral("#4f6340")},
        {QStringLiteral("Honey"), QStringLiteral("#efc46f")},
        {QStringLiteral("Mustard"), QStringLiteral("#e8b658")},
        {QStringLiteral("Butter"), QStringLiteral("#f4d98a")},
        {QStringLiteral("Clay"), QStringLiteral("#e8a88b")},
        {QStringLiteral("Rose"), QStringLiteral("#eeae8f")},
        {QStringLiteral("Terracotta"), QStringLiteral("#b16a4a")},
        {QStringLiteral("Denim"), QStringLiteral("#6a8bab")},
        {QStringLiteral("Indigo"), QStringLiteral("#3f5c78")},
        {QStringLiteral("Slate"), QStringLiteral("#33475c")},
        {QStringLiteral("Cream"), QStringLiteral("#e8dbbf")},
        {QStringLiteral("Ivory"), QStringLiteral("#f2e8d3")},
        {QStringLiteral("Mocha"), QStringLiteral("#6b6052")},
        {QStringLiteral("Ink"), QStringLiteral("#2a2620")},
    };
    return list;
}
