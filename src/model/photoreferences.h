#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class ChatMessage;
class Garment;
class ImageStore;
class StoreContext;

// The photo names a piece holds, and a chat message with its cards (a link's
// picture, a proposal's photo).
QStringList photoNames(const Garment &piece);
QStringList photoNames(const ChatMessage &message);

// Deletes the photo files of the store's folder that no name in `named` (a
// store's photoCounts()) holds and that were last written before `before`;
// gives how many went. Files of any other name form are never touched. Any
// thread.
int sweepUnnamedPhotos(const ImageStore &images, const QHash<QString, int> &named, const QDateTime &before);

// At start, once the store is open: the files that no record names and
// that are older than the store's last save are left over from an earlier
// run (a crash between a save and the photo's deletion, a new chat that
// kept its photos). Runs in the background; files written since the store
// was opened are newer than its last save and stay.
void startPhotoSweep(const StoreContext &context, const ImageStore &images);

// Removes the photo files `names` (the records naming them are gone for
// good). A few go at once; many (a large closet cleared) go on the thread
// pool as the sweep does, so the window is not held while the folder
// empties. A quit waits for them; files a crash leaves are swept at the next
// open, as no record names them.
void removePhotos(const ImageStore &images, const QStringList &names);
