#pragma once

#include "model/chatcard.h"
#include "readers/linkread.h"
#include "readers/photoreader.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// The short notes a turn hands the model about the photos and links that came
// with a message, and the cards those readings leave on the assistant
// message. Pure texts: the reading itself is the engine's.
namespace AttachmentNotes {

// The one note for links while the chat may not go online.
QString internetOffNote();

// "photo<n>: " and the scan's colours, labels and guessed category. The
// colours read as rough pixel colours when the model sees the photo itself.
QString photoNote(int n, const PhotoScan &scan, bool canSeePhotos);
// The card that says how many photos were looked at (failed scans count).
ChatCard::Activity photoActivity(const QUuid &messageId, int photoCount, bool canSeePhotos);

// "link-<n-1>-<message id>": a link's card id; a page read again in the same
// message under the same number replaces its card.
QString linkCardId(int n, const QUuid &messageId);
// The card and note for a page that could not be read.
ChatCard::Problem linkProblem(int n, const QUuid &messageId, const QString &failure);
QString linkFailureNote(int n, const QString &failure);

// What a product photo of a page gave: not fetched, fetched but unreadable,
// or its measured colours.
struct LinkPhoto
{
    bool fetched = false;
    std::optional<QStringList> colours; // none when the stored photo could not be scanned
};
// "link<n> (host, source): title" and the facts the page gave; the price in
// `locale` without fraction digits.
QString linkNote(int n, const LinkRead &read, const LinkPhoto &photo, const QLocale &locale = QLocale());
ChatCard::Link linkCard(int n, const QUuid &messageId, const LinkRead &read,
                        const std::optional<QString> &imageName);

// The user's text for the model: the text (or a stand-in when empty) and,
// when there are notes, a block of them.
QString attachmentText(const QString &text, const QStringList &notes);

} // namespace AttachmentNotes
