#include "chat/garmentquery.h"

#include "model/colourname.h"

QString searchText(const Garment &piece)
{
    const QStringList parts{piece.name(), piece.brand(), piece.material(),
                            piece.tags().join(QLatin1Char(' ')), colourName(piece.primaryHex())};
    return parts.join(QLatin1Char(' ')).toLower();
}

bool queryMatches(const Garment &piece, const QStringList &words)
{
    if (words.isEmpty())
        return true;
    const QString text = searchText(piece);
    for (const QString &word : words)
        if (!text.contains(word))
            return false;
    return true;
}
