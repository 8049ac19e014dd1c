#include "model/colourname.h"

#include "model/colourfamily.h"
#include "model/paletteoption.h"

#include <QHash>

QString colourName(const QString &hex)
{
    // The swatches by their colour lower-cased; the first swatch of a colour
    // names it. Lists and searches ask for many names at once, so this is a
    // lookup rather than a walk through the palette.
    static const QHash<QString, QString> swatches = [] {
        QHash<QString, QString> byHex;
        for (const PaletteOption &swatch : PaletteOption::all()) {
            const QString key = swatch.hex.toLower();
            if (!byHex.contains(key))
                byHex.insert(key, swatch.name);
        }
        return byHex;
    }();
    // Stored colours are usually lower-case already: no copy for those.
    auto found = swatches.constFind(hex);
    if (found == swatches.cend())
        found = swatches.constFind(hex.toLower());
    if (found != swatches.cend())
        return *found;
    return colourfamily::label(colourfamily::nearest(hex));
}
