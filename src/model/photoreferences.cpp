/*
 * Collects the photo file names that records refer to, and removes photo files. photoNames reads
 * the names from a garment or a chat message. The background sweep checks the image folder against
 * a table of names and removes valid-named files that no record names and that are older than the
 * store's last save. Explicit removal lists longer than 512 names move to a worker thread.
 */
#include "model/photoreferences.h"

#include "base/log.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/storecontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

QStringList photoNames(const Garment &piece)
{
    if (const std::optional<QString> &name = piece.imagePath(); name && !name->isEmpty())
        return {*name};
    return {};
}

// Names come first from the message's attached images, then from link and proposal cards in card
// order. Empty names are dropped and duplicates are kept.
QStringList photoNames(const ChatMessage &message)
{
    QStringList names;
    for (const QString &name : message.imageNames())
        if (!name.isEmpty())
            names.append(name);
    for (const ChatCard &card : message.cards()) {
        std::optional<QString> name;
        if (const auto *link = card.as<ChatCard::Link>())
            name = link->imageName;
        else if (const auto *proposal = card.as<ChatCard::Proposal>())
            name = proposal->draft.imageName;
        if (name && !name->isEmpty())
            names.append(*name);
    }
    return names;
}

int sweepUnnamedPhotos(const ImageStore &images, const QHash<QString, int> &named, const QDateTime &before)
{
    if (!before.isValid())
        return 0;
    const QDir folder(images.directory());
    int removed = 0;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (!ImageStore::isValidName(name) || named.contains(name) || entry.isSymLink())
            continue;
        // Only files strictly older than the cutoff are removed: with a cutoff of 10:00, a file
        // from 10:00 stays and one from 9:59 goes.
        if (entry.lastModified() >= before)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    if (removed > 0)
        qCInfo(lcModel).noquote() << "removed" << removed << "photo files that no record names";
    return removed;
}

void startPhotoSweep(const StoreContext &context, const ImageStore &images)
{
    // Without a valid save time there is no cutoff, so no sweep starts.
    const QDateTime before = context.lastSaved();
    if (!before.isValid())
        return;
    // A copy of the counts, shared until the store next changes them.
    (void)QtConcurrent::run(
        [images, named = context.photoCounts(), before] { sweepUnnamedPhotos(images, named, before); });
}

void removePhotos(const ImageStore &images, const QStringList &names)
{
    // About 8 µs a file: a few hundred at once hold the window a few
    // milliseconds, a 100,000-piece closet most of a second.
    constexpr qsizetype removedAtOnce = 512;
    // Up to 512 names are removed on the calling thread. With 513 or more, a worker gets its own
    // copies of the store and the list.
    if (names.size() <= removedAtOnce) {
        for (const QString &name : names)
            images.remove(name);
        return;
    }
    (void)QtConcurrent::run([images, names] {
        for (const QString &name : names)
            images.remove(name);
    });
}
