#pragma once

#include "model/chatmessage.h"
#include "model/closetlists.h"
#include "model/customlens.h"
#include "model/garment.h"
#include "model/lensrun.h"
#include "model/storedrecord.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QSqlQuery;
struct sqlite3;

// The one local store: a SQLite file holding every piece, custom lens, lens
// run and chat message, and the live objects read from it.
//
// There is one live object per stored row (an identity map), so every reader
// sees a change the moment it is made. Inserts, changes and deletes stay
// pending until save(), which writes all of them in one transaction; only the
// records that changed are written. A removed record is tombstoned: later
// writes to it are ignored. Used on the GUI thread only.
class StoreContext : public QObject, public RecordObserver
{
    Q_OBJECT
public:
    static constexpr const char *SchemaVersion = "1.0.0";

    // Opens the store file, creating it (and its folder) when missing, loads
    // every record and works out the closet lists. Gives nullptr and a
    // description of the error when the file cannot be used.
    static std::unique_ptr<StoreContext> open(const QString &filePath, QString *errorMessage = nullptr);
    // Threadwell.store in the application's data folder.
    static QString defaultPath();

    ~StoreContext() override;

    QString filePath() const { return m_filePath; }
    // Closes the file: later saves fail. For the end of the process, where
    // the application keeps the context and its records to the end rather
    // than freeing every record in turn.
    void closeFile();

    // Adds a new record, visible to the fetches at once. Refused (false) for a
    // removed record, and for a record whose id a live record already has.
    // Inserting a record that is already in the context does nothing.
    bool insert(const GarmentPtr &record);
    bool insert(const CustomLensPtr &record);
    bool insert(const LensRunPtr &record);
    bool insert(const ChatMessagePtr &record);

    // Deletes a record: it disappears from the fetches at once, ignores later
    // writes, and its row goes at the next save.
    void remove(const std::shared_ptr<StoredRecord> &record) { remove(record.get()); }
    void remove(StoredRecord *record);
    // Takes back a removal no save has written yet: the record is live again
    // in its old place in the fetches and the next save deletes nothing of
    // it. False when the record was not removed since the last save that
    // worked, or a live record has taken its id meanwhile.
    bool restore(const std::shared_ptr<StoredRecord> &record);

    // Every live record of a type, oldest row first, pending inserts last.
    QList<GarmentPtr> garments() const;
    QList<CustomLensPtr> customLenses() const;
    QList<LensRunPtr> lensRuns() const;
    QList<ChatMessagePtr> chatMessages() const;

    // The pieces as the pages read them: newest first, split into closet and
    // drafts, with the closet's palette. Worked out when the store opens;
    // at the first call after pieces were inserted, removed, restored or
    // changed, those pieces are moved to their new places (a pass over every
    // piece only when many changed at once), and the result is kept until
    // the next such change, so every reader shares it. The lists stay
    // where they are for the store's life: readers hold them by reference,
    // and follow a change through their revision and steps.
    const ClosetLists &closetLists() const;
    // Counts the changes to the pieces: a cache built from the closet is
    // current while this is unchanged.
    quint64 closetGeneration() const { return m_closetGeneration; }

    // The live record with this id, or nullptr.
    GarmentPtr garment(const QUuid &id) const;
    CustomLensPtr customLens(const QUuid &id) const;
    ChatMessagePtr chatMessage(const QUuid &id) const;

    // Whether a live piece, chat message or chat card names this photo. A
    // piece added from a chat proposal shares the message's photo file, so
    // whoever deletes a record asks this before deleting its photo. The
    // names are counted as records come, go and change, so the question
    // costs the same in a closet of any size (the first one counts them all).
    bool photoNamed(const QString &name) const;
    // How many live records name each photo: a copy, which shares the
    // store's until either changes.
    QHash<QString, int> photoCounts() const { return countedPhotos(); }

    bool hasChanges() const;
    // Writes every pending insert, change and delete in one transaction.
    // On failure nothing is written, everything stays pending, the error is
    // logged and kept in lastError(), and false is returned. A change to a
    // record whose row has gone from the file (another program deleted it)
    // fails the save too; that one change is dropped, since writing it could
    // never succeed.
    bool save();
    // When the store last saved: at open, the file's own time (invalid for
    // a new store); then the time of this context's last save.
    QDateTime lastSaved() const { return m_lastSaved; }
    QString lastError() const { return m_lastError; }

    void recordChanged(StoredRecord *record) override;

Q_SIGNALS:
    // After each save that wrote something.
    void changed();
    // Before every piece goes at once (Clear everything), while the closet
    // still stands: work that changes pieces as it goes (a chat turn) stops
    // first.
    void closetClearing();

private:
    enum class Kind { Garment, CustomLens, LensRun, ChatMessage };
    static constexpr int KindCount = 4;

    struct Entry
    {
        Kind kind;
        qint64 pk = 0; // 0 until the row is written
        qint64 seq = 0;
        std::shared_ptr<StoredRecord> record;
        // The row's id text is the store's own form (read so, or written by
        // this store), so a change need not write it again.
        bool idAsWritten = true;
        // Once photo names are counted: the names counted for this record,
        // and whether it changed since (recounted at the next question).
        mutable QStringList photos{};
        mutable bool photosStale = false;
    };
    template <typename T> struct Live
    {
        std::map<qint64, std::shared_ptr<T>> bySeq;
        QHash<QUuid, std::shared_ptr<T>> byId;
        // bySeq as a list, made at the first fetch after bySeq changed.
        mutable std::optional<QList<std::shared_ptr<T>>> list;
    };
    struct Statements;

    StoreContext(QSqlDatabase db, QString filePath, QObject *parent = nullptr);
    bool prepareSchema(QString *error);
    bool prepareStatements(QString *error);
    template <typename T> bool load(QString *error);
    template <typename T> bool insertRecord(const std::shared_ptr<T> &record);
    template <typename T> Live<T> &live();
    template <typename T> const Live<T> &live() const;
    template <typename T> QList<std::shared_ptr<T>> all() const;
    // After a record of this type came or went (nullptr: any number of them).
    template <typename T> void rowsChanged(Live<T> &l, StoredRecord *record = nullptr);
    // A piece came, went or changed (nullptr: any number of them): the
    // closet lists follow when next read.
    void closetChanged(StoredRecord *piece = nullptr);
    // Moves the pieces that came, went or changed since the closet lists
    // were last read to their places in them.
    void moveInClosetLists() const;
    // The photo names of every live record, counted now or brought up to
    // date with the records that changed since the last question.
    const QHash<QString, int> &countedPhotos() const;
    void countPhotos(const QStringList &names, int by) const;
    // A record came or changed: its names are counted again at the next
    // question (a change to a message's cards is not decoded until then).
    void photosMayHaveChanged(const StoredRecord *record, Entry &entry);
    // A record went: the names counted for it go with it.
    void uncountPhotos(Entry &entry);
    // `withId`: the id's column too (a change writes it only when the row's
    // id text is not the store's own form).
    template <typename T> bool writeRecord(QSqlQuery &query, StoredRecord *record, qint64 pk, bool withId);
    bool writeEntry(const Entry &entry, bool asInsert, qint64 *newPk, int *rowsAffected = nullptr);
    bool failSave(const QString &what, const QString &error);
    // Starts a save's transaction and empties in it the tables of the kinds
    // whose every row the pending deletions remove, each in one statement;
    // sets their flags. False (the save failed) on an error.
    bool beginSave(std::array<bool, KindCount> *emptied);
    // After each commit, with the pages the log holds: starts copying them
    // into the file in the background once there are many.
    static int logWritten(void *context, sqlite3 *db, const char *name, int pages);
    void startCheckpoint();

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_filePath;
    QString m_lastError;
    QDateTime m_lastSaved;
    bool m_lastWriteCollided = false; // the last failed write hit a unique id
    std::unique_ptr<Statements> m_statements;
    QFuture<void> m_checkpoint; // the log being copied into the file

    Live<Garment> m_garments;
    Live<CustomLens> m_customLenses;
    Live<LensRun> m_lensRuns;
    Live<ChatMessage> m_chatMessages;

    std::unordered_map<const StoredRecord *, Entry> m_entries;
    // Until a save writes the removal; those with a key are the rows to delete.
    std::unordered_map<const StoredRecord *, Entry> m_removed;
    std::map<qint64, StoredRecord *> m_pendingInserts; // by seq, so rows keep insertion order
    std::unordered_set<StoredRecord *> m_pendingUpdates;
    std::array<qint64, KindCount> m_pendingDeletes{}; // how many rows of each kind m_removed deletes
    qint64 m_nextSeq = 1;
    mutable std::optional<ClosetLists> m_closetLists;
    mutable bool m_closetStale = false; // to be worked out afresh at the next read
    // Pieces to move in m_closetLists at the next read; compared, never read.
    mutable std::vector<const Garment *> m_closetMoved;
    mutable quint64 m_closetGeneration = 0;
    // How many live records name each photo; none until first asked.
    mutable std::optional<QHash<QString, int>> m_photoUses;
    // Records whose names are to be counted again; a record no longer live
    // is passed over.
    mutable std::vector<const StoredRecord *> m_photosStale;
};
