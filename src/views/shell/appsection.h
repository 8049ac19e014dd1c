#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

// One section of the window's sidebar. The window's choice is an optional
// section: none shows the welcome page.
enum class AppSection { Closet, Tags, Lenses, Chat, Settings };

namespace appsection {
// Every section in sidebar order: closet, tags, lenses, chat, settings.
const QList<AppSection> &all();
// "closet", "tags", "lenses", "chat", "settings"; also the section's id.
QString rawValue(AppSection section);
// Exact, case-sensitive match; any other text gives no section.
std::optional<AppSection> fromRaw(const QString &raw);
QString title(AppSection section);
// The symbol name, looked up in the icon registry.
QString icon(AppSection section);
} // namespace appsection

inline size_t qHash(AppSection section, size_t seed = 0)
{
    return qHash(appsection::rawValue(section), seed);
}
