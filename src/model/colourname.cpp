#include "model/colourname.h"

#include "model/colourfamily.h"
#include "model/paletteoption.h"

QString colourName(const QString &hex)
{
    const QString lowered = hex.toLower();
    for (const PaletteOption &swatch : PaletteOption::all())
        if (swatch.hex.toLower() == lowered)
            return swatch.name;
    return colourfamily::label(colourfamily::nearest(hex));
}
