#pragma once

#include "stylist/modelstate.h"

#include <QString>
#include <optional>

// What the message box shows and allows, worked out from the state it is
// drawn in. Pure: the composer asks again whenever the state changes.
namespace composerrules {

// The field's placeholder: while a reply is written the next message waits
// for the user to send it; otherwise it says whether photos can come in.
QString placeholder(bool working, bool canSeePhotos);
// Send is offered for any text but spaces and tabs (a line break counts) or
// for waiting photos alone.
bool canSend(const QString &draft, qsizetype waitingPhotos);
// The model's state beside Send; none while it is ready.
std::optional<QString> statusText(const ModelState &state);
// The one-line hint after the Internet switch: the native paste shortcut, or
// why photos are off.
QString hint(bool canSeePhotos);
QString attachHelp(bool canSeePhotos);

// The Internet switch, on and off.
QString internetLabel(bool on);
QString internetSymbol(bool on);
QString internetHelp(bool on);

} // namespace composerrules
