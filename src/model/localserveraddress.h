#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace localserveraddress {
// The local server's address as the user typed it, made usable: trimmed,
// trailing slashes dropped, and only an http or https address with a host.
// None for anything else. The model client is made from the same reading.
std::optional<QUrl> parse(const QString &typed);
} // namespace localserveraddress
