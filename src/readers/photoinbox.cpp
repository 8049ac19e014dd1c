#include "readers/photoinbox.h"

#include "base/clock.h"
#include "model/closetchanges.h"
#include "model/incomingphotos.h"
#include "model/storecontext.h"
#include "model/stylisterror.h"
#include "readers/photodescription.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>

namespace {
const QString processingRaw = garmentstatus::rawValue(GarmentStatus::Processing);
} // namespace

PhotoInbox::PhotoInbox(StylistService *stylist, ImageStore images, QObject *parent)
    : QObject(parent), m_stylist(stylist), m_images(std::move(images))
{}

PhotoInbox::~PhotoInbox()
{
    m_cancel.cancel();
}

void PhotoInbox::attach(StoreContext *context)
{
    if (m_context || !context)
        return;
    m_context = context;
    Q_EMIT contextChanged();

    // The drafts come oldest first, so photos are read in the order given.
    QList<QUuid> queue;
    for (const GarmentPtr &piece : context->closetLists().inboxDrafts)
        if (piece->statusRaw() == processingRaw)
            queue.append(piece->id());
    setQueue(queue);
    startWorker();
}

namespace {
QThreadPool &decodePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}
} // namespace

QCoro::Task<void> PhotoInbox::importFiles(QStringList paths)
{
    if (m_skipped != 0)
        setSkipped(0);
    setLoading(m_loading + int(paths.size()));

    // The copies run a few at a time on a pool of their own: each decode may
    // take a large share of memory, and a batch of dropped photos must not
    // take it all at once. The drafts are still made in the order given,
    // each as soon as its photo is stored.
    const ImageStore images = m_images;
    QList<QFuture<std::optional<QString>>> copies;
    for (const QString &path : paths) {
        auto copy = [images, path]() -> std::optional<QString> {
            std::optional<QString> name;
            try {
                name = images.saveFile(path);
            } catch (const StylistError &) {
            }
            // A camera photo waits in the private incoming folder; once read it goes.
            if (IncomingPhotos::isIncoming(path))
                QFile::remove(path);
            return name;
        };
        copies.append(QtConcurrent::run(&decodePool(), copy));
    }
    QPointer<PhotoInbox> self(this);
    for (QFuture<std::optional<QString>> &copy : copies) {
        const std::optional<QString> name = co_await copy;
        if (!self) {
            // The inbox is gone: no draft will name the photo.
            if (name)
                images.remove(name);
            continue;
        }
        addDraft(name);
    }
}

void PhotoInbox::addDraft(const std::optional<QString> &fileName)
{
    setLoading(m_loading - 1);
    GarmentPtr draft;
    if (fileName && m_context) {
        draft = std::make_shared<Garment>(QStringLiteral("New piece"), QStringLiteral("Cotton"), QString(),
                                          GarmentCategory::Tops, QStringList{QStringLiteral("#d2c8b2")},
                                          QStringList(), QStringList(), std::nullopt, Clock::current().now(),
                                          processingRaw, QString(), *fileName);
        if (!m_context->insert(draft))
            draft.reset();
    }
    if (!draft) {
        // A stored photo that no draft names would never be found again.
        m_images.remove(fileName);
        setSkipped(m_skipped + 1);
        return;
    }
    saveContext();
    QList<QUuid> queue = m_queue;
    queue.append(draft->id());
    setQueue(queue);
    startWorker();
}

void PhotoInbox::startWorker()
{
    if (m_working || m_queue.isEmpty())
        return;
    setWorking(true);
    m_worker = runWorker();
}

QCoro::Task<void> PhotoInbox::runWorker()
{
    QPointer<PhotoInbox> self(this);
    while (!m_queue.isEmpty()) {
        QList<QUuid> queue = m_queue;
        const QUuid id = queue.takeFirst();
        setQueue(queue);
        setActiveID(id);
        auto reading = process(id);
        co_await std::move(reading);
        if (!self)
            co_return;
    }
    setActiveID(QUuid());
    if (!self)
        co_return;
    setWorking(false);
    // A listener of the signals above may have queued a draft while this
    // worker still counted as running.
    if (self && !m_queue.isEmpty())
        startWorker();
}

QCoro::Task<void> PhotoInbox::process(QUuid id)
{
    GarmentPtr draft = fetchDraft(id);
    if (!draft || draft->status() != GarmentStatus::Processing)
        co_return;
    const std::optional<QString> path =
        draft->imagePath() ? m_images.pathFor(*draft->imagePath()) : std::nullopt;
    if (!path) {
        draft->setStatusRaw(garmentstatus::rawValue(GarmentStatus::Error));
        saveContext();
        co_return;
    }
    draft.reset(); // hold only the id while waiting

    QPointer<PhotoInbox> self(this);
    std::optional<PhotoDescription> description;
    QString failure;
    try {
        auto describing = PhotoDescription::make(*path, m_stylist, true, m_cancel.token());
        description = co_await std::move(describing);
    } catch (const Cancelled &) {
        co_return;
    } catch (const StylistError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // Discarded or added meanwhile: the result is dropped.
    draft = fetchDraft(id);
    if (!draft || draft->status() != GarmentStatus::Processing)
        co_return;

    if (!description) {
        draft->setStatusRaw(garmentstatus::rawValue(GarmentStatus::Error));
        m_failures.insert(id, failure);
        Q_EMIT failuresChanged();
        saveContext();
        co_return;
    }
    if (!description->colours.isEmpty())
        draft->setColors(description->colours);
    if (description->category)
        draft->setCategory(*description->category);
    draft->setName(description->name ? *description->name : description->suggestedName(draft->category()));
    if (description->material)
        draft->setMaterial(*description->material);
    draft->setTags(description->tags);
    draft->setStatusRaw(garmentstatus::rawValue(GarmentStatus::Review));
    saveContext();
}

GarmentPtr PhotoInbox::fetchDraft(const QUuid &id) const
{
    return m_context ? m_context->garment(id) : nullptr;
}

bool PhotoInbox::addToCloset(const GarmentPtr &piece)
{
    return piece && m_context &&
           closetchanges::moveDraftsToCloset(*m_context, {piece}, Clock::current().now());
}

bool PhotoInbox::addToCloset(const GarmentPtr &piece, const GarmentSnapshot &fields)
{
    return piece && m_context &&
           closetchanges::moveDraftToCloset(*m_context, piece, fields, Clock::current().now());
}

bool PhotoInbox::addAllToCloset(const QList<GarmentPtr> &pieces)
{
    QList<GarmentPtr> drafts;
    for (const GarmentPtr &piece : pieces)
        if (piece && piece->statusRaw() == garmentstatus::rawValue(GarmentStatus::Review))
            drafts.append(piece);
    return drafts.isEmpty() ||
           (m_context && closetchanges::moveDraftsToCloset(*m_context, drafts, Clock::current().now()));
}

void PhotoInbox::retry(const GarmentPtr &piece)
{
    if (!piece)
        return;
    if (m_failures.remove(piece->id()))
        Q_EMIT failuresChanged();
    piece->setStatusRaw(processingRaw);
    saveContext();
    if (!m_queue.contains(piece->id())) {
        QList<QUuid> queue = m_queue;
        queue.append(piece->id());
        setQueue(queue);
    }
    startWorker();
}

bool PhotoInbox::discard(const GarmentPtr &piece)
{
    if (!piece)
        return false;
    if (m_context) {
        // The photo goes with the draft, unless something else names it.
        if (!closetchanges::discardDraft(*m_context, m_images, piece))
            return false;
    } else {
        m_images.remove(piece->imagePath());
    }
    QList<QUuid> queue = m_queue;
    queue.removeAll(piece->id());
    setQueue(queue);
    if (m_failures.remove(piece->id()))
        Q_EMIT failuresChanged();
    return true;
}

bool PhotoInbox::saveContext()
{
    // A failed save is logged by the store; the change stays pending and
    // goes with the next save.
    return m_context && m_context->save();
}

void PhotoInbox::setActiveID(const QUuid &id)
{
    if (m_activeID == id)
        return;
    m_activeID = id;
    Q_EMIT activeIDChanged();
}

void PhotoInbox::setLoading(int value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT loadingChanged();
}

void PhotoInbox::setSkipped(int value)
{
    if (m_skipped == value)
        return;
    m_skipped = value;
    Q_EMIT skippedChanged();
}

void PhotoInbox::setQueue(QList<QUuid> queue)
{
    m_queue = std::move(queue);
}

void PhotoInbox::setWorking(bool value)
{
    if (m_working == value)
        return;
    m_working = value;
    Q_EMIT workingChanged();
}
