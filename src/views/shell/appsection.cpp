/*
 * Maps each sidebar section to a fixed raw id, title and icon symbol name. fromRaw inverts
 * rawValue by scanning all() in order, so it recognises only the sections listed there.
 */
#include "views/shell/appsection.h"

namespace appsection {

const QList<AppSection> &all()
{
    // A function-local static: it is built once on the first call and then shared by reference
    // with every caller.
    static const QList<AppSection> sections{AppSection::Closet, AppSection::Tags, AppSection::Lenses,
                                            AppSection::Chat, AppSection::Settings};
    return sections;
}

QString rawValue(AppSection section)
{
    switch (section) {
    case AppSection::Closet:
        return QStringLiteral("closet");
    case AppSection::Tags:
        return QStringLiteral("tags");
    case AppSection::Lenses:
        return QStringLiteral("lenses");
    case AppSection::Chat:
        return QStringLiteral("chat");
    case AppSection::Settings:
        return QStringLiteral("settings");
    }
    // Reached only for a value outside the five enumerators, such as a cast integer, which yields
    // an empty id.
    return {};
}

std::optional<AppSection> fromRaw(const QString &raw)
{
    // A linear scan of five entries. "Closet" or " closet" matches nothing and gives nullopt.
    for (AppSection section : all()) {
        if (rawValue(section) == raw)
            return section;
    }
    return std::nullopt;
}

QString title(AppSection section)
{
    switch (section) {
    case AppSection::Closet:
        return QStringLiteral("Closet");
    case AppSection::Tags:
        return QStringLiteral("Tags");
    case AppSection::Lenses:
        return QStringLiteral("Lenses");
    case AppSection::Chat:
        return QStringLiteral("Chat");
    case AppSection::Settings:
        return QStringLiteral("Settings");
    }
    // An out-of-range value yields an empty title, in the same way as rawValue.
    return {};
}

QString icon(AppSection section)
{
    switch (section) {
    case AppSection::Closet:
        return QStringLiteral("hanger");
    case AppSection::Tags:
        return QStringLiteral("tag");
    case AppSection::Lenses:
        return QStringLiteral("magnifyingglass");
    case AppSection::Chat:
        return QStringLiteral("text.bubble");
    case AppSection::Settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

} // namespace appsection
