#include "model/storecontext.h"

#include "base/log.h"
#include "base/stdhash.h"
#include "base/utf8.h"
#include "model/photoreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>
#include <array>
#include <atomic>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

struct Column
{
    const char *name;
    const char *type; // SQL type and constraints
};

// Texts are bound as non-null even when empty: QtSql binds a null QString as
// NULL, which the NOT NULL columns would refuse.
QVariant textValue(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QVariant optionalTextValue(const std::optional<QString> &s)
{
    return s ? textValue(*s) : QVariant(QMetaType::fromType<QString>());
}

QVariant bytesValue(const QByteArray &b)
{
    return b.isNull() ? QVariant(QByteArray("")) : QVariant(b);
}

QVariant uuidValue(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Milliseconds since 1970 UTC; an invalid date is stored as NULL.
QVariant dateValue(const QDateTime &d)
{
    return d.isValid() ? QVariant(d.toMSecsSinceEpoch()) : QVariant(QMetaType::fromType<qint64>());
}

QVariant listValue(const QStringList &l)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(l)).toJson(QJsonDocument::Compact));
}

// One row of a query stepped through SQLite's own interface: the store
// reads every row at open, and Qt's SQL layer would copy each value into a
// QVariant (its texts converted to UTF-16 by SQLite first) before the
// record copies it again.
class RowCells
{
public:
    explicit RowCells(sqlite3_stmt *statement) : m_st(statement) {}

    bool isNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }
    qint64 integer(int i) const { return sqlite3_column_int64(m_st, i); }
    double real(int i) const { return sqlite3_column_double(m_st, i); }
    QByteArrayView utf8(int i) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_st, i));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_st, i)) : QByteArrayView();
    }

    QString text(int i) const
    {
        QString s = QString::fromUtf8(utf8(i));
        return s.isNull() ? QStringLiteral("") : s;
    }
    std::optional<QString> optionalText(int i) const
    {
        if (isNull(i))
            return std::nullopt;
        return text(i);
    }
    // A short text as one copy shared by every row that holds it: the same
    // category, status, brand, colour or tag recurs across a closet, and a
    // large closet's load is mostly allocation.
    QString sharedText(int i) const
    {
        const QByteArrayView bytes = utf8(i);
        if (bytes.size() > MostSharedBytes)
            return text(i);
        return shared(m_texts, bytes, [&] { return text(i); });
    }
    // The same for a list, by its stored text.
    QStringList sharedList(int i) const
    {
        const QByteArrayView json = utf8(i);
        if (json.size() > MostSharedBytes * 4)
            return list(i);
        return shared(m_lists, json, [&] { return readList(json, this); });
    }
    QUuid uuid(int i) const { return QUuid::fromString(QLatin1StringView(utf8(i))); }
    QDateTime date(int i) const
    {
        if (isNull(i))
            return {};
        return QDateTime::fromMSecsSinceEpoch(integer(i), Qt::UTC);
    }
    QStringList list(int i) const { return readList(utf8(i), nullptr); }
    QByteArray bytes(int i) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_st, i));
        return data ? QByteArray(data, sqlite3_column_bytes(m_st, i)) : QByteArray();
    }

private:
    // A JSON array of strings. The lists the store writes (plain strings,
    // no escapes) are split here directly; anything else goes through the
    // JSON parser, which reads what it cannot parse as an empty list.
    // Looks the bytes up without copying them; `make` gives the value of
    // bytes not seen yet. The table stops growing at a bound, so texts that
    // rarely repeat cost a lookup each and no more.
    template <typename T> using SharedTable = std::unordered_map<std::string, T, StdHash, std::equal_to<>>;

    template <typename T, typename Make>
    static T shared(SharedTable<T> &table, QByteArrayView bytes, const Make &make)
    {
        const std::string_view key(bytes.data(), std::size_t(bytes.size()));
        if (const auto at = table.find(key); at != table.end())
            return at->second;
        T value = make();
        if (table.size() < std::size_t(MostShared))
            table.emplace(key, value);
        return value;
    }

    static QStringList readList(QByteArrayView json, const RowCells *sharing)
    {
        QStringList out;
        // A plain list has two quotes per item: room for all of them at
        // once, rather than growing the list item by item.
        out.reserve(std::count(json.begin(), json.end(), '"') / 2);
        const char *p = json.data();
        const char *const end = p + json.size();
        auto skipSpace = [&] {
            while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
        };
        auto plain = [&]() -> bool {
            skipSpace();
            if (p == end || *p++ != '[')
                return false;
            skipSpace();
            if (p < end && *p == ']') {
                ++p;
            } else {
                for (;;) {
                    if (p == end || *p++ != '"')
                        return false;
                    const char *start = p;
                    while (p < end && *p != '"') {
                        if (*p == '\\' || static_cast<unsigned char>(*p) < 0x20)
                            return false;
                        ++p;
                    }
                    if (p == end)
                        return false;
                    const QByteArrayView item(start, p - start);
                    if (sharing && item.size() <= MostSharedBytes)
                        out.append(shared(sharing->m_texts, item, [&] { return QString::fromUtf8(item); }));
                    else
                        out.append(QString::fromUtf8(item));
                    ++p;
                    skipSpace();
                    if (p < end && *p == ',') {
                        ++p;
                        skipSpace();
                        continue;
                    }
                    if (p < end && *p == ']') {
                        ++p;
                        break;
                    }
                    return false;
                }
            }
            skipSpace();
            return p == end;
        };
        if (plain())
            return out;
        out.clear();
        const QJsonArray array = QJsonDocument::fromJson(json.toByteArray()).array();
        out.reserve(array.size());
        for (const QJsonValue &v : array)
            out.append(v.toString());
        return out;
    }

    static constexpr qsizetype MostSharedBytes = 64;
    static constexpr qsizetype MostShared = 4096;

    sqlite3_stmt *m_st;
    mutable SharedTable<QString> m_texts;
    mutable SharedTable<QStringList> m_lists;
};

// How each record type maps to its table. Columns keep the record's property
// names, in the record's order; every table also has an integer key "pk".
template <typename T> struct Table;

template <> struct Table<Garment>
{
    static constexpr const char *name = "Garment";
    static constexpr bool hasId = true;
    static std::vector<Column> columns()
    {
        return {{"id", "TEXT NOT NULL UNIQUE"},
                {"name", "TEXT NOT NULL"},
                {"material", "TEXT NOT NULL"},
                {"brand", "TEXT NOT NULL"},
                {"categoryRaw", "TEXT NOT NULL"},
                {"colors", "TEXT NOT NULL"},
                {"seasons", "TEXT NOT NULL"},
                {"tags", "TEXT NOT NULL"},
                {"cost", "REAL"},
                {"addedAt", "INTEGER"},
                {"statusRaw", "TEXT NOT NULL"},
                {"notes", "TEXT NOT NULL"},
                {"imagePath", "TEXT"},
                {"sourceURL", "TEXT"}};
    }
    static QVariantList values(const Garment &g)
    {
        const Garment::Row &r = g.row();
        return {uuidValue(r.id),
                textValue(r.name),
                textValue(r.material),
                textValue(r.brand),
                textValue(r.categoryRaw),
                listValue(r.colors),
                listValue(r.seasons),
                listValue(r.tags),
                r.cost ? QVariant(*r.cost) : QVariant(QMetaType::fromType<double>()),
                dateValue(r.addedAt),
                textValue(r.statusRaw),
                textValue(r.notes),
                optionalTextValue(r.imagePath),
                optionalTextValue(r.sourceURL)};
    }
    static Garment::Row read(const RowCells &q)
    {
        Garment::Row r;
        r.id = q.uuid(1);
        r.name = q.text(2);
        r.material = q.sharedText(3);
        r.brand = q.sharedText(4);
        r.categoryRaw = q.sharedText(5);
        r.colors = q.sharedList(6);
        r.seasons = q.sharedList(7);
        r.tags = q.sharedList(8);
        if (!q.isNull(9))
            r.cost = q.real(9);
        r.addedAt = q.date(10);
        r.statusRaw = q.sharedText(11);
        r.notes = q.sharedText(12);
        r.imagePath = q.optionalText(13);
        r.sourceURL = q.optionalText(14);
        return r;
    }
    static QUuid id(const Garment &g) { return g.id(); }
};

template <> struct Table<CustomLens>
{
    static constexpr const char *name = "CustomLens";
    static constexpr bool hasId = true;
    static std::vector<Column> columns()
    {
        return {{"id", "TEXT NOT NULL UNIQUE"}, {"name", "TEXT NOT NULL"},    {"tagline", "TEXT NOT NULL"},
                {"prompt", "TEXT NOT NULL"},    {"toneRaw", "TEXT NOT NULL"}, {"icon", "TEXT NOT NULL"},
                {"kindRaw", "TEXT NOT NULL"},   {"createdAt", "INTEGER"}};
    }
    static QVariantList values(const CustomLens &l)
    {
        const CustomLens::Row &r = l.row();
        return {uuidValue(r.id),      textValue(r.name), textValue(r.tagline), textValue(r.prompt),
                textValue(r.toneRaw), textValue(r.icon), textValue(r.kindRaw), dateValue(r.createdAt)};
    }
    static CustomLens::Row read(const RowCells &q)
    {
        CustomLens::Row r;
        r.id = q.uuid(1);
        r.name = q.text(2);
        r.tagline = q.text(3);
        r.prompt = q.text(4);
        r.toneRaw = q.text(5);
        r.icon = q.text(6);
        r.kindRaw = q.text(7);
        r.createdAt = q.date(8);
        return r;
    }
    static QUuid id(const CustomLens &l) { return l.id(); }
};

template <> struct Table<LensRun>
{
    static constexpr const char *name = "LensRun";
    // A run's identity is its row.
    static constexpr bool hasId = false;
    static std::vector<Column> columns()
    {
        return {{"lensId", "TEXT NOT NULL"}, {"ranAt", "INTEGER"}, {"resultJSON", "BLOB NOT NULL"}};
    }
    static QVariantList values(const LensRun &l)
    {
        const LensRun::Row &r = l.row();
        return {textValue(r.lensId), dateValue(r.ranAt), bytesValue(r.resultJSON)};
    }
    static LensRun::Row read(const RowCells &q)
    {
        LensRun::Row r;
        r.lensId = q.sharedText(1);
        r.ranAt = q.date(2);
        r.resultJSON = q.bytes(3);
        return r;
    }
    // A run's identity is its row; it has no id of its own.
    static QUuid id(const LensRun &) { return {}; }
};

template <> struct Table<ChatMessage>
{
    static constexpr const char *name = "ChatMessage";
    static constexpr bool hasId = true;
    static std::vector<Column> columns()
    {
        return {{"id", "TEXT NOT NULL UNIQUE"}, {"roleRaw", "TEXT NOT NULL"},    {"createdAt", "INTEGER"},
                {"text", "TEXT NOT NULL"},      {"imageNames", "TEXT NOT NULL"}, {"links", "TEXT NOT NULL"},
                {"cardsData", "BLOB NOT NULL"}};
    }
    static QVariantList values(const ChatMessage &m)
    {
        const ChatMessage::Row &r = m.row();
        return {uuidValue(r.id),         textValue(r.roleRaw), dateValue(r.createdAt), textValue(r.text),
                listValue(r.imageNames), listValue(r.links),   bytesValue(r.cardsData)};
    }
    static ChatMessage::Row read(const RowCells &q)
    {
        ChatMessage::Row r;
        r.id = q.uuid(1);
        r.roleRaw = q.sharedText(2);
        r.createdAt = q.date(3);
        r.text = q.text(4);
        r.imageNames = q.sharedList(5);
        r.links = q.sharedList(6);
        r.cardsData = q.bytes(7);
        return r;
    }
    static QUuid id(const ChatMessage &m) { return m.id(); }
};

template <typename T> QString createSql()
{
    QStringList defs{QStringLiteral("pk INTEGER PRIMARY KEY")};
    for (const Column &c : Table<T>::columns())
        defs.append(QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type)));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QLatin1String(Table<T>::name), defs.join(QStringLiteral(", ")));
}

template <typename T> QString columnList()
{
    QStringList names;
    for (const Column &c : Table<T>::columns())
        names.append(QLatin1String(c.name));
    return names.join(QStringLiteral(", "));
}

template <typename T> QString insertSql()
{
    const auto n = Table<T>::columns().size();
    QStringList marks(qsizetype(n), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(Table<T>::name), columnList<T>(), marks.join(QStringLiteral(", ")));
}

template <typename T> QString updateSql()
{
    QStringList sets;
    for (const Column &c : Table<T>::columns())
        sets.append(QStringLiteral("%1 = ?").arg(QLatin1String(c.name)));
    return QStringLiteral("UPDATE %1 SET %2 WHERE pk = ?")
        .arg(QLatin1String(Table<T>::name), sets.join(QStringLiteral(", ")));
}

// A change of a row whose id is already in the store's form: the id is not
// written again, so neither id index is touched (a change of every draft
// would otherwise move 20,000 entries in each of two indexes of random
// UUIDs, which costs more per row the larger they are).
template <typename T> QString updateKeepingIdSql()
{
    if constexpr (!Table<T>::hasId)
        return updateSql<T>();
    QStringList sets;
    for (const Column &c : Table<T>::columns())
        if (qstrcmp(c.name, "id") != 0)
            sets.append(QStringLiteral("%1 = ?").arg(QLatin1String(c.name)));
    return QStringLiteral("UPDATE %1 SET %2 WHERE pk = ?")
        .arg(QLatin1String(Table<T>::name), sets.join(QStringLiteral(", ")));
}

template <typename T> QString deleteSql()
{
    if constexpr (!Table<T>::hasId)
        return QStringLiteral("DELETE FROM %1 WHERE pk = ?").arg(QLatin1String(Table<T>::name));
    // Rows whose id differs from the removed one's only in letter case
    // (written by another program, left out at open) are the same record
    // and go with it, or the next open would bring it back. The case-folded
    // index finds the row and its twins at once; a range over the unique
    // index from the upper- to the lower-case form would span every id that
    // starts with a letter.
    return QStringLiteral("DELETE FROM %1 WHERE id COLLATE NOCASE = (SELECT id FROM %1 WHERE pk = ?)")
        .arg(QLatin1String(Table<T>::name));
}

// Every row of the table, in one statement (SQLite drops the table's pages
// whole rather than visiting each row).
template <typename T> QString emptySql()
{
    return QStringLiteral("DELETE FROM %1").arg(QLatin1String(Table<T>::name));
}

// The index the deletions search, on the ids with letter case folded
// (SQLite's NOCASE folds ASCII letters, as upper() does). A store written
// before it existed gets it at open; builds without it open a store that has
// it as before.
template <typename T> QString foldedIdIndexSql()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1IdFolded ON %1 (id COLLATE NOCASE)")
        .arg(QLatin1String(Table<T>::name));
}

template <typename T> QString selectSql()
{
    return QStringLiteral("SELECT pk, %1 FROM %2 ORDER BY pk")
        .arg(columnList<T>(), QLatin1String(Table<T>::name));
}

// SQLite's own handle of a connection to the store, or nullptr.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
}

// How many pages the log holds before they are copied into the file
// (SQLite's own default).
constexpr int CheckpointPages = 1000;
// Past this the copies on the pool have fallen behind, and the commit copies
// the log itself.
constexpr int MostLogPages = 16 * CheckpointPages;

// Copies the log's pages into the store file, on a connection of its own so
// that it can run on another thread. A checkpoint that cannot copy every page
// now (a save is writing) copies the rest at the next one.
void copyLogIntoFile(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A new connection finds the log at its first read; a checkpoint before
    // it would find none and copy nothing.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        qCWarning(lcModel).noquote() << "store: couldn't copy the log into the file -"
                                     << QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
}

const char *kindName(int kind)
{
    static const char *const names[] = {"Garment", "CustomLens", "LensRun", "ChatMessage"};
    return kind >= 0 && kind < 4 ? names[kind] : "record";
}

QString errorText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

struct StoreContext::Statements
{
    // Per kind: insert, update, update all but the id, delete, delete every
    // row.
    std::vector<QSqlQuery> insert, update, updateKeepingId, remove, empty;
};

StoreContext::StoreContext(QSqlDatabase db, QString filePath, QObject *parent)
    : QObject(parent), m_db(std::move(db)), m_connectionName(m_db.connectionName()),
      m_filePath(std::move(filePath))
{}

StoreContext::~StoreContext()
{
    // Records may outlive the context in someone's hands; they stop reporting.
    for (auto &[record, entry] : m_entries)
        entry.record->m_observer = nullptr;
    closeFile();
}

void StoreContext::closeFile()
{
    // A copy of the log under way ends first; closing the last connection
    // copies what is left.
    m_checkpoint.waitForFinished();
    if (!m_statements && !m_db.isValid())
        return;
    m_statements.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString StoreContext::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Threadwell.store"));
}

std::unique_ptr<StoreContext> StoreContext::open(const QString &filePath, QString *errorMessage)
{
    static std::atomic<int> counter{0};
    QString error;
    auto fail = [&](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return nullptr;
    };

    const QFileInfo info(filePath);
    // The last save before this run: the newer of the file and its log.
    QDateTime lastSaved;
    for (const QString &path : {info.absoluteFilePath(), info.absoluteFilePath() + QStringLiteral("-wal")}) {
        const QFileInfo written(path);
        if (written.exists() && (!lastSaved.isValid() || written.lastModified() > lastSaved))
            lastSaved = written.lastModified();
    }
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("couldn't create the folder %1").arg(info.absolutePath()));

    const QString connection = QStringLiteral("threadwell-store-%1").arg(counter.fetch_add(1));
    std::unique_ptr<StoreContext> context;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(info.absoluteFilePath());
        if (!db.open()) {
            error = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            return fail(error);
        }
        context.reset(new StoreContext(db, info.absoluteFilePath()));
        context->m_lastSaved = lastSaved;
    }
    if (!context->prepareSchema(&error) || !context->prepareStatements(&error) ||
        !context->load<Garment>(&error) || !context->load<CustomLens>(&error) ||
        !context->load<LensRun>(&error) || !context->load<ChatMessage>(&error))
        return fail(error);
    // Replaces SQLite's own checkpoint at the commit that fills the log.
    if (sqlite3 *handle = sqliteHandle(context->m_db))
        sqlite3_wal_hook(handle, &StoreContext::logWritten, context.get());
    // Worked out with the load, so the first window finds them ready.
    context->closetLists();
    return context;
}

bool StoreContext::prepareSchema(QString *error)
{
    QSqlQuery q(m_db);
    // WAL keeps readers and the writer apart and makes each save one append.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL"))) {
        *error = errorText(q.lastError());
        return false;
    }
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) || !q.next()) {
        *error = errorText(q.lastError());
        return false;
    }
    if (q.value(0).toInt() == 0) {
        // A new store: the four record tables and the schema version, at once.
        const QStringList statements{
            QStringLiteral("CREATE TABLE Meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
            createSql<Garment>(),
            createSql<CustomLens>(),
            createSql<LensRun>(),
            createSql<ChatMessage>(),
            foldedIdIndexSql<Garment>(),
            foldedIdIndexSql<CustomLens>(),
            foldedIdIndexSql<ChatMessage>(),
        };
        if (!m_db.transaction()) {
            *error = errorText(m_db.lastError());
            return false;
        }
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                *error = errorText(q.lastError());
                m_db.rollback();
                return false;
            }
        }
        q.prepare(QStringLiteral("INSERT INTO Meta (key, value) VALUES ('schemaVersion', ?)"));
        q.addBindValue(QString::fromLatin1(SchemaVersion));
        if (!q.exec() || !m_db.commit()) {
            *error = errorText(q.lastError().isValid() ? q.lastError() : m_db.lastError());
            m_db.rollback();
            return false;
        }
        return true;
    }
    if (!q.exec(QStringLiteral("SELECT value FROM Meta WHERE key = 'schemaVersion'")) || !q.next()) {
        *error = QStringLiteral("the file isn't a Threadwell store.");
        return false;
    }
    const QString version = q.value(0).toString();
    if (version != QLatin1String(SchemaVersion)) {
        *error = QStringLiteral("the store has schema version %1; this Threadwell reads version %2.")
                     .arg(version, QLatin1String(SchemaVersion));
        return false;
    }
    // A store written before the deletions had their index. Without it (a
    // file that cannot be written) the store still opens: a deletion then
    // reads the table, and no save can write anyway.
    for (const QString &sql :
         {foldedIdIndexSql<Garment>(), foldedIdIndexSql<CustomLens>(), foldedIdIndexSql<ChatMessage>()}) {
        if (!q.exec(sql))
            qCWarning(lcModel).noquote() << "store open: couldn't add an index -" << errorText(q.lastError());
    }
    return true;
}

bool StoreContext::prepareStatements(QString *error)
{
    m_statements = std::make_unique<Statements>();
    const std::vector<std::array<QString, 5>> sql{
        {insertSql<Garment>(), updateSql<Garment>(), updateKeepingIdSql<Garment>(), deleteSql<Garment>(),
         emptySql<Garment>()},
        {insertSql<CustomLens>(), updateSql<CustomLens>(), updateKeepingIdSql<CustomLens>(),
         deleteSql<CustomLens>(), emptySql<CustomLens>()},
        {insertSql<LensRun>(), updateSql<LensRun>(), updateKeepingIdSql<LensRun>(), deleteSql<LensRun>(),
         emptySql<LensRun>()},
        {insertSql<ChatMessage>(), updateSql<ChatMessage>(), updateKeepingIdSql<ChatMessage>(),
         deleteSql<ChatMessage>(), emptySql<ChatMessage>()},
    };
    for (const auto &kind : sql) {
        std::array<QSqlQuery, 5> queries{QSqlQuery(m_db), QSqlQuery(m_db), QSqlQuery(m_db), QSqlQuery(m_db),
                                         QSqlQuery(m_db)};
        for (std::size_t i = 0; i < queries.size(); ++i) {
            if (!queries[i].prepare(kind[i])) {
                *error = errorText(queries[i].lastError());
                return false;
            }
        }
        m_statements->insert.push_back(std::move(queries[0]));
        m_statements->update.push_back(std::move(queries[1]));
        m_statements->updateKeepingId.push_back(std::move(queries[2]));
        m_statements->remove.push_back(std::move(queries[3]));
        m_statements->empty.push_back(std::move(queries[4]));
    }
    return true;
}

template <> StoreContext::Live<Garment> &StoreContext::live<Garment>()
{
    return m_garments;
}
template <> StoreContext::Live<CustomLens> &StoreContext::live<CustomLens>()
{
    return m_customLenses;
}
template <> StoreContext::Live<LensRun> &StoreContext::live<LensRun>()
{
    return m_lensRuns;
}
template <> StoreContext::Live<ChatMessage> &StoreContext::live<ChatMessage>()
{
    return m_chatMessages;
}
template <typename T> const StoreContext::Live<T> &StoreContext::live() const
{
    return const_cast<StoreContext *>(this)->live<T>();
}

namespace {
template <typename T> constexpr int kindIndex();
template <> constexpr int kindIndex<Garment>()
{
    return 0;
}
template <> constexpr int kindIndex<CustomLens>()
{
    return 1;
}
template <> constexpr int kindIndex<LensRun>()
{
    return 2;
}
template <> constexpr int kindIndex<ChatMessage>()
{
    return 3;
}
} // namespace

template <typename T> bool StoreContext::load(QString *error)
{
    sqlite3 *db = sqliteHandle(m_db);
    if (!db) {
        *error = QStringLiteral("the store's database driver is not SQLite.");
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = selectSql<T>().toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(statement, &sqlite3_finalize);
    const RowCells q(statement);
    Live<T> &l = live<T>();
    // Room for every row at once rather than growing step by step.
    const QByteArray countSql = QByteArrayLiteral("SELECT count(*) FROM ") + Table<T>::name;
    sqlite3_stmt *counting = nullptr;
    if (sqlite3_prepare_v2(db, countSql.constData(), int(countSql.size()), &counting, nullptr) == SQLITE_OK &&
        sqlite3_step(counting) == SQLITE_ROW) {
        const qint64 rows = sqlite3_column_int64(counting, 0);
        m_entries.reserve(m_entries.size() + std::size_t(rows));
        l.byId.reserve(qsizetype(rows));
    }
    sqlite3_finalize(counting);
    // Ids are UUIDs, compared as such: two rows whose id texts differ only in
    // letter case (written by another program) are one record. The row in
    // this store's own upper-case form is kept, else the first; keeping the
    // other would make its next write collide with the kept row's id.
    QSet<QUuid> heldNotCanonical;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const qint64 pk = q.integer(0);
        auto record = std::make_shared<T>(Table<T>::read(q));
        const QUuid id = Table<T>::id(*record);
        // A row whose id is not in the store's own form (or no UUID at all)
        // has it written again at its next change.
        bool idAsWritten = !Table<T>::hasId;
        if (!id.isNull()) {
            // The id read as a UUID: its text is the store's own form when it
            // has no braces and no lower-case digit.
            const QByteArrayView idText = q.utf8(1);
            const bool isCanonical =
                idText.size() == 36 &&
                std::none_of(idText.begin(), idText.end(), [](char c) { return c >= 'a' && c <= 'f'; });
            idAsWritten = isCanonical;
            if (const std::shared_ptr<T> held = l.byId.value(id)) {
                if (!isCanonical || !heldNotCanonical.contains(id)) {
                    qCWarning(lcModel).noquote() << "store open: row" << pk << "of" << Table<T>::name
                                                 << "repeats the id of another row; it is left out";
                    continue;
                }
                const Entry heldEntry = m_entries.at(held.get());
                qCWarning(lcModel).noquote() << "store open: row" << heldEntry.pk << "of" << Table<T>::name
                                             << "repeats the id of another row; it is left out";
                l.bySeq.erase(heldEntry.seq);
                m_entries.erase(held.get());
                held->m_observer = nullptr;
                heldNotCanonical.remove(id);
            } else if (!isCanonical) {
                heldNotCanonical.insert(id);
            }
            l.byId.insert(id, record);
        }
        record->m_observer = this;
        // The order of reading is the order of the keys; the running number
        // keeps it without any arithmetic on the keys themselves.
        const qint64 seq = m_nextSeq++;
        l.bySeq.emplace_hint(l.bySeq.end(), seq, record);
        m_entries.emplace(record.get(), Entry{Kind(kindIndex<T>()), pk, seq, record, idAsWritten});
    }
    if (step != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    rowsChanged(l);
    return true;
}

template <typename T> bool StoreContext::insertRecord(const std::shared_ptr<T> &record)
{
    if (!record || record->isDeleted())
        return false;
    if (m_entries.count(record.get()))
        return true;
    if (record->m_observer) // belongs to another context
        return false;
    Live<T> &l = live<T>();
    const QUuid id = Table<T>::id(*record);
    if (!id.isNull()) {
        if (l.byId.contains(id)) {
            qCWarning(lcModel) << "refused to insert a second record with id" << id;
            return false;
        }
        l.byId.insert(id, record);
    }
    const qint64 seq = m_nextSeq++;
    l.bySeq.emplace(seq, record);
    const auto placed = m_entries.emplace(record.get(), Entry{Kind(kindIndex<T>()), 0, seq, record}).first;
    rowsChanged(l, record.get());
    m_pendingInserts.emplace(seq, record.get());
    record->m_observer = this;
    photosMayHaveChanged(record.get(), placed->second);
    return true;
}

bool StoreContext::insert(const GarmentPtr &record)
{
    return insertRecord(record);
}
bool StoreContext::insert(const CustomLensPtr &record)
{
    return insertRecord(record);
}
bool StoreContext::insert(const LensRunPtr &record)
{
    return insertRecord(record);
}
bool StoreContext::insert(const ChatMessagePtr &record)
{
    return insertRecord(record);
}

void StoreContext::remove(StoredRecord *record)
{
    auto it = record ? m_entries.find(record) : m_entries.end();
    if (it == m_entries.end())
        return;
    uncountPhotos(it->second);
    // Room for as many removals as there are records, at the first: Clear
    // everything removes them all, and a map growing step by step moved every
    // entry already in it again at each step.
    if (m_removed.empty() && m_removed.bucket_count() < m_entries.size())
        m_removed.reserve(m_entries.size());
    // The entry moves between the maps as it is, not freed and made again;
    // there it keeps the record alive.
    const Entry &entry = m_removed.insert(m_entries.extract(it)).position->second;
    record->m_deleted = true;
    record->m_observer = nullptr;
    m_pendingUpdates.erase(record);

    auto forget = [&](auto &l, auto *typed) {
        // Found once: erasing by key looks the key's range up, two descents.
        if (const auto at = l.bySeq.find(entry.seq); at != l.bySeq.end())
            l.bySeq.erase(at);
        rowsChanged(l, typed);
        const QUuid id = Table<std::remove_pointer_t<decltype(typed)>>::id(*typed);
        if (!id.isNull())
            l.byId.remove(id);
    };
    switch (entry.kind) {
    case Kind::Garment:
        forget(m_garments, static_cast<Garment *>(record));
        break;
    case Kind::CustomLens:
        forget(m_customLenses, static_cast<CustomLens *>(record));
        break;
    case Kind::LensRun:
        forget(m_lensRuns, static_cast<LensRun *>(record));
        break;
    case Kind::ChatMessage:
        forget(m_chatMessages, static_cast<ChatMessage *>(record));
        break;
    }

    if (entry.pk == 0)
        m_pendingInserts.erase(entry.seq); // never written: nothing to delete
    else
        ++m_pendingDeletes[std::size_t(entry.kind)];
}

bool StoreContext::restore(const std::shared_ptr<StoredRecord> &record)
{
    auto it = record ? m_removed.find(record.get()) : m_removed.end();
    if (it == m_removed.end())
        return false;
    const Entry entry = it->second;

    auto put = [&](auto &l, auto typed) {
        const QUuid id = Table<typename decltype(typed)::element_type>::id(*typed);
        if (!id.isNull() && l.byId.contains(id))
            return false;
        if (!id.isNull())
            l.byId.insert(id, typed);
        l.bySeq.emplace(entry.seq, typed);
        return true;
    };
    bool placed = false;
    switch (entry.kind) {
    case Kind::Garment:
        placed = put(m_garments, std::static_pointer_cast<Garment>(entry.record));
        break;
    case Kind::CustomLens:
        placed = put(m_customLenses, std::static_pointer_cast<CustomLens>(entry.record));
        break;
    case Kind::LensRun:
        placed = put(m_lensRuns, std::static_pointer_cast<LensRun>(entry.record));
        break;
    case Kind::ChatMessage:
        placed = put(m_chatMessages, std::static_pointer_cast<ChatMessage>(entry.record));
        break;
    }
    if (!placed)
        return false;

    const auto back = m_entries.insert(m_removed.extract(it)).position;
    StoredRecord *r = record.get();
    r->m_deleted = false;
    r->m_observer = this;
    photosMayHaveChanged(r, back->second);
    switch (entry.kind) {
    case Kind::Garment:
        rowsChanged(m_garments, r);
        break;
    case Kind::CustomLens:
        rowsChanged(m_customLenses, r);
        break;
    case Kind::LensRun:
        rowsChanged(m_lensRuns, r);
        break;
    case Kind::ChatMessage:
        rowsChanged(m_chatMessages, r);
        break;
    }
    if (entry.pk == 0) {
        m_pendingInserts.emplace(entry.seq, r);
    } else {
        --m_pendingDeletes[std::size_t(entry.kind)];
        // Changes made before the removal were dropped from the pending
        // updates; writing the row again keeps them.
        m_pendingUpdates.insert(r);
    }
    return true;
}

void StoreContext::recordChanged(StoredRecord *record)
{
    auto it = m_entries.find(record);
    if (it == m_entries.end())
        return;
    if (it->second.kind == Kind::Garment)
        closetChanged(record); // a date, a status or a colour may have moved it
    photosMayHaveChanged(record, it->second);
    if (it->second.pk == 0)
        return; // a pending insert writes its latest values anyway
    m_pendingUpdates.insert(record);
}

template <typename T> void StoreContext::rowsChanged(Live<T> &l, StoredRecord *record)
{
    l.list.reset();
    if constexpr (std::is_same_v<T, Garment>)
        closetChanged(record);
}

void StoreContext::closetChanged(StoredRecord *piece)
{
    ++m_closetGeneration;
    if (!m_closetLists || m_closetStale)
        return;
    // A few pieces are moved in the lists as they stand at the next read;
    // beyond that, or without a piece, the lists are worked out afresh.
    constexpr std::size_t MostMoved = 64;
    if (!piece || m_closetMoved.size() >= MostMoved) {
        m_closetStale = true;
        m_closetMoved.clear();
        return;
    }
    m_closetMoved.push_back(static_cast<Garment *>(piece));
}

bool StoreContext::photoNamed(const QString &name) const
{
    return countedPhotos().contains(name);
}

const QHash<QString, int> &StoreContext::countedPhotos() const
{
    auto namesOf = [](const StoredRecord *record, Kind kind) {
        switch (kind) {
        case Kind::Garment:
            return photoNames(*static_cast<const Garment *>(record));
        case Kind::ChatMessage:
            return photoNames(*static_cast<const ChatMessage *>(record));
        case Kind::CustomLens:
        case Kind::LensRun:
            break;
        }
        return QStringList();
    };
    if (!m_photoUses) {
        m_photoUses.emplace();
        m_photoUses->reserve(qsizetype(m_garments.bySeq.size()));
        m_photosStale.clear();
        for (const auto &[record, entry] : m_entries) {
            entry.photos = namesOf(record, entry.kind);
            entry.photosStale = false;
            countPhotos(entry.photos, 1);
        }
        return *m_photoUses;
    }
    for (const StoredRecord *record : m_photosStale) {
        const auto it = m_entries.find(record);
        if (it == m_entries.end() || !it->second.photosStale)
            continue; // gone since, or counted already
        const Entry &entry = it->second;
        entry.photosStale = false;
        QStringList names = namesOf(record, entry.kind);
        if (names == entry.photos)
            continue;
        countPhotos(entry.photos, -1);
        countPhotos(names, 1);
        entry.photos = std::move(names);
    }
    m_photosStale.clear();
    return *m_photoUses;
}

void StoreContext::countPhotos(const QStringList &names, int by) const
{
    for (const QString &name : names) {
        auto it = m_photoUses->find(name);
        if (it == m_photoUses->end())
            it = m_photoUses->insert(name, 0);
        *it += by;
        if (*it <= 0)
            m_photoUses->erase(it);
    }
}

void StoreContext::photosMayHaveChanged(const StoredRecord *record, Entry &entry)
{
    if (!m_photoUses || entry.photosStale)
        return;
    if (entry.kind != Kind::Garment && entry.kind != Kind::ChatMessage)
        return;
    entry.photosStale = true;
    m_photosStale.push_back(record);
}

void StoreContext::uncountPhotos(Entry &entry)
{
    if (!m_photoUses)
        return;
    countPhotos(entry.photos, -1);
    entry.photos.clear();
    // A stale mark would find the record gone; a restore marks it afresh.
    entry.photosStale = false;
}

void StoreContext::moveInClosetLists() const
{
    ClosetLists &lists = *m_closetLists;
    auto seqOf = [this](const GarmentPtr &g) { return m_entries.at(g.get()).seq; };
    // The orders of ClosetLists: newest first, equal dates in row order;
    // drafts oldest first, equal dates in row order.
    auto newer = [&](const GarmentPtr &a, const GarmentPtr &b) {
        const qint64 ka = a->addedOrder(), kb = b->addedOrder();
        return ka != kb ? ka > kb : seqOf(a) < seqOf(b);
    };
    auto older = [&](const GarmentPtr &a, const GarmentPtr &b) {
        const qint64 ka = a->addedOrder(), kb = b->addedOrder();
        return ka != kb ? ka < kb : seqOf(a) < seqOf(b);
    };
    // Each move is noted as a step, so a copy of the lists (the page's
    // rows, the palette strip) follows it without a pass of its own.
    ClosetLists::Steps steps;
    // Where the piece was (-1: not there) and where it went.
    auto take = [](QList<GarmentPtr> &list, ListSteps<GarmentPtr> &noted, const Garment *piece) -> qsizetype {
        const auto at = std::find_if(list.cbegin(), list.cend(),
                                     [piece](const GarmentPtr &g) { return g.get() == piece; });
        if (at == list.cend())
            return -1;
        const qsizetype index = at - list.cbegin();
        list.remove(index);
        noted.push_back({index, std::nullopt});
        return index;
    };
    auto put = [](QList<GarmentPtr> &list, ListSteps<GarmentPtr> &noted, const GarmentPtr &piece,
                  const auto &before) {
        const qsizetype index = std::upper_bound(list.cbegin(), list.cend(), piece, before) - list.cbegin();
        list.insert(index, piece);
        noted.push_back({index, piece});
        return index;
    };
    std::vector<const Garment *> moved;
    for (const Garment *piece : m_closetMoved) {
        if (std::find(moved.begin(), moved.end(), piece) == moved.end())
            moved.push_back(piece);
    }
    m_closetMoved.clear();
    // One piece that changed without leaving its place among the others (a
    // new name, a colour) stays where it is: the lists do not move every
    // piece after it twice.
    if (moved.size() == 1) {
        const auto entry = m_entries.find(moved.front());
        if (entry != m_entries.end() && entry->second.kind == Kind::Garment) {
            const GarmentPtr live = std::static_pointer_cast<Garment>(entry->second.record);
            const bool draft = isDraftStatus(live->row().statusRaw);
            const auto stays = [&](const QList<GarmentPtr> &list, const auto &before) -> qsizetype {
                const auto at = std::find(list.cbegin(), list.cend(), live);
                if (at == list.cend())
                    return -1;
                if ((at != list.cbegin() && !before(*(at - 1), live)) ||
                    (at + 1 != list.cend() && !before(live, *(at + 1))))
                    return -1;
                return at - list.cbegin();
            };
            const qsizetype inAll = stays(lists.allPieces, newer);
            const qsizetype inList =
                draft ? stays(lists.inboxDrafts, older) : stays(lists.closetPieces, newer);
            if (inAll >= 0 && inList >= 0) {
                steps.all = {{inAll, std::nullopt}, {inAll, live}};
                if (draft) {
                    steps.drafts = {{inList, std::nullopt}, {inList, live}};
                } else {
                    steps.closet = {{inList, std::nullopt}, {inList, live}};
                    const auto [from, to] = lists.palette.change(inList, *live);
                    steps.colours = {{from, std::nullopt}, {to, lists.palette.colours.at(to)}};
                }
                ++lists.revision;
                lists.steps = std::move(steps);
                return;
            }
        }
    }
    // All of them leave first, so every piece a search meets is live. The
    // palette follows the closet pieces a piece at a time.
    for (const Garment *piece : moved) {
        take(lists.allPieces, steps.all, piece);
        const qsizetype inCloset = take(lists.closetPieces, steps.closet, piece);
        if (inCloset >= 0)
            steps.colours.push_back({lists.palette.take(inCloset), std::nullopt});
        take(lists.inboxDrafts, steps.drafts, piece);
    }
    for (const Garment *piece : moved) {
        // A removed piece only leaves.
        const auto entry = m_entries.find(piece);
        if (entry == m_entries.end() || entry->second.kind != Kind::Garment)
            continue;
        const GarmentPtr live = std::static_pointer_cast<Garment>(entry->second.record);
        put(lists.allPieces, steps.all, live, newer);
        if (isDraftStatus(live->row().statusRaw)) {
            put(lists.inboxDrafts, steps.drafts, live, older);
        } else {
            const qsizetype place =
                lists.palette.put(put(lists.closetPieces, steps.closet, live, newer), *live);
            steps.colours.push_back({place, lists.palette.colours.at(place)});
        }
    }
    ++lists.revision;
    lists.steps = std::move(steps);
}

template <typename T> QList<std::shared_ptr<T>> StoreContext::all() const
{
    // Kept between changes: every page and service fetches these, and a
    // walk over the map's scattered nodes costs more than the list.
    const Live<T> &l = live<T>();
    if (!l.list) {
        QList<std::shared_ptr<T>> out;
        out.reserve(qsizetype(l.bySeq.size()));
        for (const auto &[seq, record] : l.bySeq)
            out.append(record);
        l.list = std::move(out);
    }
    return *l.list;
}

const ClosetLists &StoreContext::closetLists() const
{
    if (!m_closetLists) {
        m_closetLists = ClosetLists::of(garments());
    } else if (m_closetStale) {
        // Worked out afresh in place: a page may hold a reference to them.
        const quint64 revision = m_closetLists->revision;
        *m_closetLists = ClosetLists::of(garments());
        m_closetLists->revision = revision + 1;
        m_closetStale = false;
    } else if (!m_closetMoved.empty()) {
        moveInClosetLists();
    }
    return *m_closetLists;
}

QList<GarmentPtr> StoreContext::garments() const
{
    return all<Garment>();
}
QList<CustomLensPtr> StoreContext::customLenses() const
{
    return all<CustomLens>();
}
QList<LensRunPtr> StoreContext::lensRuns() const
{
    return all<LensRun>();
}
QList<ChatMessagePtr> StoreContext::chatMessages() const
{
    return all<ChatMessage>();
}

GarmentPtr StoreContext::garment(const QUuid &id) const
{
    return m_garments.byId.value(id);
}
CustomLensPtr StoreContext::customLens(const QUuid &id) const
{
    return m_customLenses.byId.value(id);
}
ChatMessagePtr StoreContext::chatMessage(const QUuid &id) const
{
    return m_chatMessages.byId.value(id);
}

bool StoreContext::hasChanges() const
{
    return !m_pendingInserts.empty() || !m_pendingUpdates.empty() ||
           std::any_of(m_pendingDeletes.begin(), m_pendingDeletes.end(), [](qint64 n) { return n > 0; });
}

template <typename T>
bool StoreContext::writeRecord(QSqlQuery &query, StoredRecord *record, qint64 pk, bool withId)
{
    const QVariantList values = Table<T>::values(*static_cast<T *>(record));
    int i = 0;
    // The id is the first column.
    const bool skipId = Table<T>::hasId && !withId;
    for (const QVariant &v : skipId ? values.sliced(1) : values) {
        // Text is bound as UTF-16, whose reading in SQLite pairs a lone
        // surrogate with the unit after it (a letter or a quote swallowed
        // into a character that was never there): only whole characters go in.
        if (v.typeId() == QMetaType::QString)
            query.bindValue(i++, replaceLoneSurrogates(v.toString()));
        else
            query.bindValue(i++, v);
    }
    if (pk != 0)
        query.bindValue(i, pk);
    return query.exec();
}

bool StoreContext::writeEntry(const Entry &entry, bool asInsert, qint64 *newPk, int *rowsAffected)
{
    const int k = int(entry.kind);
    const bool withId = asInsert || !entry.idAsWritten;
    QSqlQuery &q = asInsert ? m_statements->insert[k]
                   : withId ? m_statements->update[k]
                            : m_statements->updateKeepingId[k];
    StoredRecord *r = entry.record.get();
    const qint64 pk = asInsert ? 0 : entry.pk;
    bool ok = false;
    switch (entry.kind) {
    case Kind::Garment:
        ok = writeRecord<Garment>(q, r, pk, withId);
        break;
    case Kind::CustomLens:
        ok = writeRecord<CustomLens>(q, r, pk, withId);
        break;
    case Kind::LensRun:
        ok = writeRecord<LensRun>(q, r, pk, withId);
        break;
    case Kind::ChatMessage:
        ok = writeRecord<ChatMessage>(q, r, pk, withId);
        break;
    }
    if (ok && newPk)
        *newPk = q.lastInsertId().toLongLong();
    if (ok && rowsAffected)
        *rowsAffected = q.numRowsAffected();
    m_lastWriteCollided = false;
    if (!ok) {
        m_lastError = errorText(q.lastError());
        m_lastWriteCollided =
            q.lastError().databaseText().contains(QLatin1String("UNIQUE constraint failed"));
    }
    q.finish();
    return ok;
}

int StoreContext::logWritten(void *context, sqlite3 *db, const char *name, int pages)
{
    // SQLite would copy the log's pages into the file right here, inside the
    // commit: every page a save wrote (all of a cleared table's, zeroed) read
    // back, written again and synced, while the window waits. A connection of
    // the thread pool copies them instead; readers and the next save go on
    // meanwhile, as the log allows.
    if (pages >= MostLogPages) {
        // The copies on the pool are not getting through (the file cannot be
        // opened a second time, say): the log is copied here, as SQLite
        // would, rather than let it grow until the store closes.
        sqlite3_wal_checkpoint(db, name);
    } else if (pages >= CheckpointPages) {
        static_cast<StoreContext *>(context)->startCheckpoint();
    }
    return SQLITE_OK;
}

void StoreContext::startCheckpoint()
{
    // One at a time: a commit while one runs leaves its pages to the next.
    if (!m_checkpoint.isFinished())
        return;
    m_checkpoint = QtConcurrent::run([path = m_filePath.toUtf8()] { copyLogIntoFile(path); });
}

bool StoreContext::failSave(const QString &what, const QString &error)
{
    m_lastError = error;
    m_db.rollback();
    qCWarning(lcModel).noquote() << "store save failed while" << what << "-" << error;
    return false;
}

bool StoreContext::beginSave(std::array<bool, KindCount> *emptied)
{
    // Whether a record of the kind that the file holds is still live;
    // pending inserts (no row yet) are written after the deletions.
    auto holdsWritten = [this](const auto &l) {
        return std::any_of(l.bySeq.begin(), l.bySeq.end(), [this](const auto &seqRecord) {
            return m_entries.at(seqRecord.second.get()).pk != 0;
        });
    };
    auto written = [&](Kind kind) {
        switch (kind) {
        case Kind::Garment:
            return holdsWritten(m_garments);
        case Kind::CustomLens:
            return holdsWritten(m_customLenses);
        case Kind::LensRun:
            return holdsWritten(m_lensRuns);
        case Kind::ChatMessage:
            return holdsWritten(m_chatMessages);
        }
        return true;
    };
    // Kinds whose table turned out to hold rows this context does not know
    // of: their rows go one by one.
    std::array<bool, KindCount> holdsOthers{};
    for (;;) {
        if (!m_db.transaction())
            return failSave(QStringLiteral("starting"), errorText(m_db.lastError()));
        *emptied = {};
        bool again = false;
        for (int k = 0; k < KindCount && !again; ++k) {
            const qint64 deletes = m_pendingDeletes[std::size_t(k)];
            if (deletes == 0 || holdsOthers[std::size_t(k)] || written(Kind(k)))
                continue;
            // Every row this context knows of goes: the table is emptied in
            // one statement rather than row by row.
            QSqlQuery &empty = m_statements->empty[k];
            const bool ok = empty.exec();
            const QString error = errorText(empty.lastError());
            const qint64 rows = empty.numRowsAffected();
            empty.finish();
            if (!ok)
                return failSave(QStringLiteral("deleting"), error);
            if (rows == deletes) {
                (*emptied)[std::size_t(k)] = true;
                continue;
            }
            // The table held rows this context does not know of (a twin left
            // out at open, a row another program wrote since), which must
            // stay: the transaction is taken back before anything else was
            // written, and this kind's rows go one by one. SQLite counts the
            // rows it empties; counting them beforehand read a whole index at
            // every such save, for a case that hardly ever happens.
            holdsOthers[std::size_t(k)] = true;
            again = true;
        }
        if (!again)
            return true;
        if (!m_db.rollback())
            return failSave(QStringLiteral("deleting"), errorText(m_db.lastError()));
    }
}

bool StoreContext::save()
{
    if (!hasChanges())
        return true;
    std::array<bool, KindCount> emptied{};
    if (!beginSave(&emptied))
        return false;
    // The rows the removed records held, by kind and key, so each table is
    // visited in the order of its keys. When every kind with deletions was
    // emptied whole (Clear everything, New chat) there are none, and the
    // removed records are not visited at all: at 20,000 of them the pass
    // alone cost a twentieth of the clear, each entry a miss in the cache.
    std::size_t rowByRow = 0;
    for (int k = 0; k < KindCount; ++k)
        if (!emptied[std::size_t(k)])
            rowByRow += std::size_t(m_pendingDeletes[std::size_t(k)]);
    std::vector<std::pair<Kind, qint64>> deletions;
    if (rowByRow > 0) {
        deletions.reserve(rowByRow);
        for (const auto &[record, entry] : m_removed)
            if (entry.pk != 0 && !emptied[std::size_t(entry.kind)])
                deletions.emplace_back(entry.kind, entry.pk);
    }
    std::sort(deletions.begin(), deletions.end());
    for (const auto &[kind, pk] : deletions) {
        QSqlQuery &q = m_statements->remove[int(kind)];
        q.bindValue(0, pk);
        const bool ok = q.exec();
        q.finish();
        if (!ok)
            return failSave(QStringLiteral("deleting"), errorText(q.lastError()));
    }
    // New keys are applied only after the commit, so a failed save leaves
    // every insert pending as it was.
    std::vector<std::pair<StoredRecord *, qint64>> newKeys;
    newKeys.reserve(m_pendingInserts.size());
    for (const auto &[seq, record] : m_pendingInserts) {
        qint64 pk = 0;
        if (!writeEntry(m_entries.at(record), true, &pk)) {
            if (m_lastWriteCollided) {
                // Its id is taken by a row this context never read (another
                // program on the same store): writing it can never succeed,
                // and kept pending it would fail every later save.
                StoredRecord *lost = record;
                qCWarning(lcModel).noquote() << "store save: a new" << kindName(int(m_entries.at(lost).kind))
                                             << "repeats the id of a row in the file; it is dropped";
                remove(lost);
                m_removed.erase(lost);
                return failSave(QStringLiteral("inserting"), m_lastError);
            }
            return failSave(QStringLiteral("inserting"), m_lastError);
        }
        newKeys.emplace_back(record, pk);
    }
    std::vector<StoredRecord *> vanished;
    for (StoredRecord *record : m_pendingUpdates) {
        int rows = -1;
        if (!writeEntry(m_entries.at(record), false, nullptr, &rows)) {
            if (m_lastWriteCollided) {
                // The same for a change that would collide: it is dropped so
                // the other pending changes can still be saved.
                qCWarning(lcModel).noquote() << "store save: a change to row" << m_entries.at(record).pk
                                             << "of" << kindName(int(m_entries.at(record).kind))
                                             << "would repeat another row's id; it is dropped";
                const QString error = m_lastError;
                m_pendingUpdates.erase(record);
                return failSave(QStringLiteral("updating"), error);
            }
            return failSave(QStringLiteral("updating"), m_lastError);
        }
        // Written nothing: the row went from the file behind this context's
        // back (another program on the same store). Not a success.
        if (rows == 0)
            vanished.push_back(record);
    }
    if (!vanished.empty()) {
        // Writing these again can never succeed; the other pending changes
        // stay for the next save.
        for (StoredRecord *record : vanished) {
            const Entry &entry = m_entries.at(record);
            qCWarning(lcModel).noquote() << "store save: row" << entry.pk << "of" << kindName(int(entry.kind))
                                         << "is no longer in the file; its change is dropped";
            m_pendingUpdates.erase(record);
        }
        return failSave(QStringLiteral("updating"),
                        QStringLiteral("a changed record is no longer in the store"));
    }
    if (!m_db.commit())
        return failSave(QStringLiteral("committing"), errorText(m_db.lastError()));

    for (const auto &[record, pk] : newKeys)
        m_entries.at(record).pk = pk;
    // A changed row's id is now in the store's own form.
    for (StoredRecord *record : m_pendingUpdates)
        m_entries.at(record).idAsWritten = true;
    m_pendingInserts.clear();
    m_pendingUpdates.clear();
    m_pendingDeletes = {};
    m_removed.clear();
    m_lastError.clear();
    m_lastSaved = QDateTime::currentDateTimeUtc();
    Q_EMIT changed();
    return true;
}
