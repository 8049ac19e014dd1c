#pragma once

#include <QUrl>
#include <functional>

// Hands web addresses from the chat's cards to the desktop's browser. The
// program never fetches them itself. Tests replace the opener to see which
// address a click would open.
namespace linkopener {

using Opener = std::function<void(const QUrl &)>;

// Opens the address with the current opener.
void open(const QUrl &url);
// Replaces the opener; an empty function brings back the desktop's browser.
// Gives the one it replaced.
Opener setOpener(Opener opener);

} // namespace linkopener
