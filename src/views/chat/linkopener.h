#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Hands web addresses from the chat's cards to the desktop's browser. The
// program never fetches them itself. Tests replace the opener to see which
// address a click would open.
namespace linkopener {

// Gives false when the address could not be handed on (no browser could be started).
using Opener = std::function<bool(const QUrl &)>;

// Opens the address with the current opener; false when that failed.
bool open(const QUrl &url);
// The toast for an address that could not be opened.
QString failureText();
// Replaces the opener; an empty function brings back the desktop's browser.
// Gives the one it replaced.
Opener setOpener(Opener opener);

} // namespace linkopener
