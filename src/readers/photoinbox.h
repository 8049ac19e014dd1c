#pragma once

#include "base/cancel.h"
#include "model/garment.h"
#include "model/garmentsnapshot.h"
#include "model/imagestore.h"
#include "model/storecontext.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <optional>

class StylistService;

// Turns a batch of photos into draft pieces and reads the drafts one at a
// time. Each photo is copied into the photo store and becomes a piece with
// status "processing"; one worker reads the drafts in order with the photo
// description; a read draft waits in "review" until it is added to the
// closet, a draft whose photo cannot be read waits in "error". Drafts live
// in the store and survive a restart; failure texts live only here. Used on
// the GUI thread only.
class PhotoInbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUuid activeID READ activeID NOTIFY activeIDChanged)
    Q_PROPERTY(int loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int skipped READ skipped NOTIFY skippedChanged)
    Q_PROPERTY(bool working READ isWorking NOTIFY workingChanged)

public:
    // Drafts are read with `stylist`'s model; the photos are stored in
    // `images` (the folder beside the store).
    explicit PhotoInbox(StylistService *stylist, ImageStore images = ImageStore(), QObject *parent = nullptr);
    ~PhotoInbox() override;

    // The draft being read now; null when the worker is idle.
    QUuid activeID() const { return m_activeID; }
    // The failure text of each draft that could not be read.
    QHash<QUuid, QString> failures() const { return m_failures; }
    // Photos of the running imports not yet turned into drafts or skipped.
    int loading() const { return m_loading; }
    // Photos of the latest imports that did not become drafts.
    int skipped() const { return m_skipped; }
    StoreContext *context() const { return m_context; }
    StylistService *stylist() const { return m_stylist; }
    const ImageStore &images() const { return m_images; }
    // Drafts waiting to be read, first to be read first.
    QList<QUuid> queue() const { return m_queue; }
    bool isWorking() const { return m_working; }

    // Sets the store once and queues the drafts still being read when the
    // application last stopped, oldest first.
    void attach(StoreContext *context);
    // Copies each photo into the photo store (all at once, on the thread
    // pool) and makes its draft, in the order given. Never fails: a file
    // that is no image, or cannot be stored, is counted in skipped().
    QCoro::Task<void> importFiles(QStringList paths);
    // Makes one draft for a stored photo and queues it; with no photo or no
    // store, counts a skipped photo instead.
    void addDraft(const std::optional<QString> &fileName);
    void startWorker();
    // Reads one draft.
    QCoro::Task<void> process(QUuid id);
    GarmentPtr fetchDraft(const QUuid &id) const;

    // Moves the draft to the closet. False when the store refused the save:
    // the draft then stays a draft, on disk and here.
    bool addToCloset(const GarmentPtr &piece);
    // The same with the fields the form gave it, in the same save.
    bool addToCloset(const GarmentPtr &piece, const GarmentSnapshot &fields);
    // Adds the drafts among them that are waiting in "review", all in one
    // save; false (and every one of them still a draft) when it failed.
    bool addAllToCloset(const QList<GarmentPtr> &pieces);
    void retry(const GarmentPtr &piece);
    // Deletes the draft, even while it is being read, and then its photo
    // unless another piece, chat message or card still names it. False when
    // the store refused the save: the draft, its place in the queue, its
    // failure text and its photo all stay.
    bool discard(const GarmentPtr &piece);

Q_SIGNALS:
    void activeIDChanged();
    void failuresChanged();
    void loadingChanged();
    void skippedChanged();
    void contextChanged();
    void workingChanged();

private:
    QCoro::Task<void> runWorker();
    void setActiveID(const QUuid &id);
    void setLoading(int value);
    void setSkipped(int value);
    void setQueue(QList<QUuid> queue);
    void setWorking(bool value);
    // Saves the store; false without one or when the save failed (the store
    // logs it, and the change stays pending).
    bool saveContext();

    QUuid m_activeID;
    QHash<QUuid, QString> m_failures;
    int m_loading = 0;
    int m_skipped = 0;
    QPointer<StoreContext> m_context;
    StylistService *m_stylist = nullptr;
    QList<QUuid> m_queue;
    bool m_working = false;
    std::optional<QCoro::Task<void>> m_worker;
    ImageStore m_images;
    // Ends the model request in flight when the inbox goes.
    CancelSource m_cancel;
};
