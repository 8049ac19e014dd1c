/*
 * Maps each EditFlag to the raw text it is stored as, and maps a raw text back by searching the
 * fixed list that all() returns.
 */
#include "model/editflag.h"

namespace editflag {

const QList<EditFlag> &all()
{
    static const QList<EditFlag> list{EditFlag::Duplicate, EditFlag::Offpalette, EditFlag::Dormant,
                                      EditFlag::Orphan};
    return list;
}

QString rawValue(EditFlag f)
{
    switch (f) {
    case EditFlag::Duplicate:
        return QStringLiteral("duplicate");
    case EditFlag::Offpalette:
        return QStringLiteral("offpalette");
    case EditFlag::Dormant:
        return QStringLiteral("dormant");
    case EditFlag::Orphan:
        return QStringLiteral("orphan");
    }
    // Reached only by a value outside the four enumerators, which is then written as duplicate.
    return QStringLiteral("duplicate");
}

std::optional<EditFlag> fromRaw(const QString &raw)
{
    for (EditFlag f : all())
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

} // namespace editflag
