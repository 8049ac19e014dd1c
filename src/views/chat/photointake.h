#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QImage;
class QMimeData;

// How photos come into the chat's waiting list: dropped files, chosen
// files, a paste. At most six photos wait in all, whatever the way in.
// Nothing here is copied into the photo store; only the files' addresses
// are kept until the message is sent.
namespace photointake {

inline constexpr int limit = 6;

// What a file or pasted data holds, read from its header only: the pixel
// count is checked before anything is decoded.
enum class ImageCheck { Image, NotImage, TooLarge };
ImageCheck checkImageFile(const QString &path);
ImageCheck checkImageData(const QByteArray &data);
// The one sentence for a picture past the reader's limits.
QString tooLargeText();
// The one sentence for photos left out because six already wait.
QString overLimitText();

// The first of `incoming` that still fit beside `waiting` photos.
QStringList fitting(const QStringList &incoming, qsizetype waiting);

struct Outcome
{
    // A drop of at least one image counts as accepted, also when the limit
    // let none of them in.
    bool accepted = false;
    // The addresses to append, in order.
    QStringList added;
    // Some picture was past the reader's limits.
    bool tooLarge = false;
    // Some picture was left out because six photos wait.
    bool overLimit = false;
};

// A drop of file addresses: the local files that decode as images, in the
// order dropped, as many as fit. Nothing while the model cannot see photos.
Outcome drop(const QList<QUrl> &urls, qsizetype waiting, bool canSeePhotos);
// Files picked in the chooser: images only, as many as fit.
Outcome chosen(const QStringList &paths, qsizetype waiting);

// A paste: image files among the first six addresses, or image data, which
// is written as a PNG into the private folder for incoming photos. A write
// that fails skips the item. Files written but past the limit are removed
// again. Nothing while the model cannot see photos.
Outcome paste(const QMimeData &data, qsizetype waiting, bool canSeePhotos);
// Whether a paste would bring photos (so the message box leaves it to the
// page rather than inserting text).
bool pasteHasPhotos(const QMimeData &data);

// Writes encoded image data as a PNG into the incoming folder; the path, or
// an empty text when it is no image or cannot be written.
QString writePastedImage(const QByteArray &encoded);
QString writePng(const QImage &image);
// Deletes the file when it is one of the incoming folder's own.
void discard(const QString &path);

} // namespace photointake
