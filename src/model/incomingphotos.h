#pragma once

#include <QString>

// The private folder where photos that arrive as temporary files (a paste, a
// camera capture) wait until a chat message copies them into the photo store.
// Only the user can enter it (0700), and a file there belongs to the app: it
// is deleted once copied. Files the user chose elsewhere are never deleted.
namespace IncomingPhotos {

// "incoming" beside the store file; made (and kept at 0700) on each call.
QString directory();
// A new file name in the folder, for a writer to create: a UUID and `suffix`
// (".png", ".jpg").
QString newFilePath(const QString &suffix);
// Whether the file lies directly in the folder.
bool isIncoming(const QString &path);

} // namespace IncomingPhotos
