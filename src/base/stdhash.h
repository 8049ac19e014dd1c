#pragma once

#include <QStringView>
#include <cstddef>
#include <functional>
#include <string_view>

// The standard library's hash for tables of texts and bytes on hot paths
// (the summary of a large closet, reading a large store): in profiles, Qt's
// own hashes (AES instructions right after the wider vector code around
// them) took most of the time there. Transparent, so a table keyed by
// std::string is looked up by a std::string_view without a copy.
struct StdHash
{
    using is_transparent = void;

    std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    std::size_t operator()(QStringView text) const
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    }
};
