/*
 * Builds the texts describing a message's attachments: one-line notes about photos and links, and
 * the chat cards (activity, problem, link) shown for them. Link card ids join a prefix, the link's
 * zero-based index and the message id, so each link of a message gets its own id, and a failed
 * link and a read one at the same index share it. attachmentText puts the notes under the user's
 * own text.
 */
#include "chat/attachmentnotes.h"

#include "base/textcount.h"
#include "model/colourname.h"

namespace AttachmentNotes {

namespace {

// Upper case without braces, so every id built from a message's id is spelled the same way.
QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// "#rrggbb (name)" per colour, joined with ", ".
QString colourList(const QStringList &colours)
{
    QStringList parts;
    parts.reserve(colours.size());
    // Each entry is the hex as given, then the name colourName returns for it, lowered.
    for (const QString &hex : colours)
        parts.append(hex + QStringLiteral(" (") + colourName(hex).toLower() + QLatin1Char(')'));
    return parts.join(QStringLiteral(", "));
}

// What the page gave beyond its title, for the person reading the card: the
// shop or brand it read, then the summary. How the facts were found
// ("schema.org/Product") is the model's business, in the note, not theirs.
QString linkDetail(const LinkRead &read)
{
    QStringList parts;
    // The brand is trimmed before the check, so a blank brand adds nothing; linkNote uses it
    // untrimmed.
    if (read.brand && !read.brand->trimmed().isEmpty())
        parts << read.brand->trimmed();
    const QString summary = read.summary();
    if (!summary.isEmpty())
        parts << summary;
    return parts.join(QStringLiteral(" · "));
}

} // namespace

QString internetOffNote()
{
    return QStringLiteral(
        "The user pasted a link but Internet access is switched off in the chat; ask them to "
        "describe the piece, or to switch it on under the message box.");
}

QString photoNote(int n, const PhotoScan &scan, bool canSeePhotos)
{
    QString note = QStringLiteral("photo") + QString::number(n) + QStringLiteral(": ");
    // When the photos can be seen, the colours are flagged as rough pixel readings that may
    // include background.
    note += canSeePhotos ? QStringLiteral("rough pixel colours (may include background) ")
                         : QStringLiteral("colours ");
    note += colourList(scan.colours);
    // Only the first six labels are kept; an empty list leaves "looks like: " with nothing after
    // it.
    note += QStringLiteral("; looks like: ") + scan.labels.mid(0, 6).join(QStringLiteral(", "));
    if (scan.guessedCategory)
        note += QStringLiteral("; likely ") + garmentcategory::rawValue(*scan.guessedCategory);
    return note;
}

ChatCard::Activity photoActivity(const QUuid &messageId, int photoCount, bool canSeePhotos)
{
    // One photo reads "Looked at 1 photo", three read "Looked at 3 photos".
    QString text = QStringLiteral("Looked at ") + QString::number(photoCount) +
                   (photoCount == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos"));
    if (!canSeePhotos)
        text += QStringLiteral(" · measured colours");
    return ChatCard::Activity{QStringLiteral("act-photo-") + uuidText(messageId), text,
                              QStringLiteral("read_photo ×") + QString::number(photoCount)};
}

QString linkCardId(int n, const QUuid &messageId)
{
    // Here n counts from one but the id from zero: link 1 of a message gets "link-0-" and the id.
    return QStringLiteral("link-") + QString::number(n - 1) + QLatin1Char('-') + uuidText(messageId);
}

ChatCard::Problem linkProblem(int n, const QUuid &messageId, const QString &failure)
{
    return ChatCard::Problem{linkCardId(n, messageId), QStringLiteral("Couldn't read that page"),
                             failure +
                                 QStringLiteral(" Drop a screenshot of it, or tell me about the piece.")};
}

QString linkFailureNote(int n, const QString &failure)
{
    return QStringLiteral("link") + QString::number(n) + QStringLiteral(": couldn't be read — ") + failure;
}

QString linkNote(int n, const LinkRead &read, const LinkPhoto &photo, const QLocale &locale)
{
    // The note starts "linkN (host, source): title"; optional facts follow, each after "; ".
    QString note = QStringLiteral("link") + QString::number(n) + QStringLiteral(" (") + read.host +
                   QStringLiteral(", ") + read.source + QStringLiteral("): ") + read.title;
    if (read.brand)
        note += QStringLiteral("; brand ") + *read.brand;
    if (read.color)
        note += QStringLiteral("; colour named '") + *read.color + QLatin1Char('\'');
    if (read.material)
        note += QStringLiteral("; material ") + *read.material;
    if (read.price)
        note += QStringLiteral("; price ") + locale.toString(*read.price, 'f', 0) + QLatin1Char(' ') +
                read.currency.value_or(QString());
    // The description is cut to its first 200 whole characters.
    if (read.description)
        note += QStringLiteral("; description: ") + leadingCharacters(*read.description, 200);
    // A photo that was fetched but gave no colours also reads as not fetched.
    if (photo.fetched && photo.colours)
        note += QStringLiteral("; photo colours ") + colourList(*photo.colours);
    else
        note += QStringLiteral("; no photo could be fetched");
    return note;
}

ChatCard::Link linkCard(int n, const QUuid &messageId, const LinkRead &read,
                        const std::optional<QString> &imageName)
{
    // An empty page title falls back to the link's URL.
    return ChatCard::Link{
        linkCardId(n, messageId), read.url, read.host, read.title.isEmpty() ? read.url : read.title,
        linkDetail(read),         imageName};
}

QString attachmentText(const QString &text, const QStringList &notes)
{
    // An empty message gets a placeholder, and the notes follow after a blank line, one per line.
    const QString base = text.isEmpty() ? QStringLiteral("(no message — see attachments)") : text;
    if (notes.isEmpty())
        return base;
    return base + QStringLiteral("\n\nAttachments, already read:\n") + notes.join(QLatin1Char('\n'));
}

} // namespace AttachmentNotes
