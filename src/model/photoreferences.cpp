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

namespace {
template <typename Visit> void forEachNamedPhoto(const StoreContext &context, Visit &&visit)
{
    for (const GarmentPtr &piece : context.garments())
        if (piece->imagePath())
            visit(*piece->imagePath());
    for (const ChatMessagePtr &message : context.chatMessages()) {
        for (const QString &name : message->imageNames())
            visit(name);
        for (const ChatCard &card : message->cards()) {
            if (const auto *link = card.as<ChatCard::Link>(); link && link->imageName)
                visit(*link->imageName);
            if (const auto *proposal = card.as<ChatCard::Proposal>(); proposal && proposal->draft.imageName)
                visit(*proposal->draft.imageName);
        }
    }
}
} // namespace

bool photoStillNamed(const StoreContext &context, const QString &name)
{
    for (const GarmentPtr &piece : context.garments())
        if (piece->imagePath() == name)
            return true;
    for (const ChatMessagePtr &message : context.chatMessages()) {
        if (message->imageNames().contains(name))
            return true;
        for (const ChatCard &card : message->cards()) {
            if (const auto *link = card.as<ChatCard::Link>(); link && link->imageName == name)
                return true;
            if (const auto *proposal = card.as<ChatCard::Proposal>();
                proposal && proposal->draft.imageName == name)
                return true;
        }
    }
    return false;
}

QSet<QString> photosStillNamed(const StoreContext &context, const QSet<QString> &names)
{
    QSet<QString> named;
    if (names.isEmpty())
        return named;
    // One name (a piece removed) is compared rather than hashed at every
    // record the pass meets.
    const QString only = names.size() == 1 ? *names.cbegin() : QString();
    forEachNamedPhoto(context, [&](const QString &name) {
        if (only.isNull() ? names.contains(name) : name == only)
            named.insert(name);
    });
    return named;
}

QSet<QString> namedPhotos(const StoreContext &context)
{
    QSet<QString> names;
    forEachNamedPhoto(context, [&names](const QString &name) { names.insert(name); });
    return names;
}

int sweepUnnamedPhotos(const ImageStore &images, const QSet<QString> &named, const QDateTime &before)
{
    if (!before.isValid())
        return 0;
    const QDir folder(images.directory());
    int removed = 0;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (!ImageStore::isValidName(name) || named.contains(name) || entry.isSymLink())
            continue;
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
    const QDateTime before = context.lastSaved();
    if (!before.isValid())
        return;
    (void)QtConcurrent::run(
        [images, named = namedPhotos(context), before] { sweepUnnamedPhotos(images, named, before); });
}

void removePhotos(const ImageStore &images, const QStringList &names)
{
    // About 8 µs a file: a few hundred at once hold the window a few
    // milliseconds, a 100,000-piece closet most of a second.
    constexpr qsizetype removedAtOnce = 512;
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
