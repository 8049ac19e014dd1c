#pragma once

#include <QString>

class StoreContext;

// Whether a live piece, chat message or chat card still names the photo. A
// piece added from a chat proposal shares the message's photo file, so
// whoever deletes a record asks this before deleting its photo.
bool photoStillNamed(const StoreContext &context, const QString &name);
