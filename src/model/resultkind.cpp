/*
 * Maps each ResultKind to the lower-case text it is stored under, and maps that text back. fromRaw
 * scans all() and compares each kind's rawValue, so a kind missing from all() could be written but
 * never read back.
 */
#include "model/resultkind.h"

namespace resultkind {

const QList<ResultKind> &all()
{
    static const QList<ResultKind> list{ResultKind::Outfit, ResultKind::Edit, ResultKind::Capsule,
                                        ResultKind::Palette};
    return list;
}

QString rawValue(ResultKind k)
{
    switch (k) {
    case ResultKind::Outfit:
        return QStringLiteral("outfit");
    case ResultKind::Edit:
        return QStringLiteral("edit");
    case ResultKind::Capsule:
        return QStringLiteral("capsule");
    case ResultKind::Palette:
        return QStringLiteral("palette");
    }
    // Reached only for a value outside the four enumerators; such a value is written as "outfit".
    return QStringLiteral("outfit");
}

std::optional<ResultKind> fromRaw(const QString &raw)
{
    // A linear scan over four kinds: "palette" gives Palette, while "Palette" gives none.
    for (ResultKind k : all())
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}

} // namespace resultkind
