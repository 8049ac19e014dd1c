/*
 * Builds a chat setup inside one folder: settings in an INI file there, an in-memory secret store,
 * a local stylist backend over a scripted on-device engine, and a store file kept in the same
 * folder. The engine is made lazily on top of these, so what addPiece and addMessage save before
 * the first engine() call is what it loads.
 */
#include "chattestbed.h"

#include <QSettings>
#include <QStandardPaths>

namespace testsupport {

// Only this constructor opens the store itself; the folder constructor leaves that to reopen().
ChatTestBed::ChatTestBed() : ChatTestBed(QString())
{
    m_store = StoreContext::open(storePath());
}

// m_dir is declared before m_folder, so the temporary folder already exists when its path is taken
// here.
ChatTestBed::ChatTestBed(const QString &folder) : m_folder(folder.isEmpty() ? m_dir.path() : folder)
{
    QStandardPaths::setTestModeEnabled(true);
    m_settings = std::make_unique<ModelSettings>(
        std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
        std::make_shared<MemorySecretStore>());
    m_settings->setBackend(StylistBackend::Local);
    m_onDevice = std::make_shared<ScriptedOnDeviceEngine>();
    m_stylist = std::make_unique<StylistService>(*m_settings, m_onDevice);
}

ChatTestBed::~ChatTestBed()
{
    // The engine is reset first because it was built on a reference to the store.
    m_engine.reset();
    m_store.reset();
}

QString ChatTestBed::storePath() const
{
    return m_folder.filePath(QStringLiteral("Threadwell.store"));
}

ImageStore ChatTestBed::images() const
{
    return ImageStore(m_folder.filePath(QStringLiteral("images")));
}

ChatEngine &ChatTestBed::engine()
{
    if (!m_engine) {
        m_engine = std::make_unique<ChatEngine>(*m_store, *m_settings, *m_stylist);
        m_engine->setImageStore(images());
        // Tests never reach the real search service: a search nobody routed
        // goes to a closed port on this machine.
        m_engine->setSearchEndpoint(QUrl(QStringLiteral("http://127.0.0.1:9/html/")));
    }
    return *m_engine;
}

bool ChatTestBed::reopen()
{
    close();
    m_store = StoreContext::open(storePath());
    return m_store != nullptr;
}

void ChatTestBed::close()
{
    m_engine.reset();
    m_store.reset();
}

QDateTime ChatTestBed::day(int days)
{
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addDays(days);
}

Garment::Row ChatTestBed::pieceRow(const QString &name, int days, const QString &id)
{
    Garment::Row row;
    // Text that is not a UUID gives the null id.
    row.id = id.isEmpty() ? QUuid::createUuid() : QUuid::fromString(id);
    row.name = name;
    row.categoryRaw = QStringLiteral("tops");
    row.addedAt = day(days);
    row.statusRaw = QStringLiteral("ready");
    return row;
}

GarmentPtr ChatTestBed::addPiece(Garment::Row row)
{
    auto piece = std::make_shared<Garment>(std::move(row));
    // If insert fails, save is never tried; either failure returns null and the piece is dropped.
    if (!m_store->insert(piece) || !m_store->save())
        return nullptr;
    return piece;
}

ChatMessagePtr ChatTestBed::addMessage(const QString &role, const QString &text, int days,
                                       const QList<ChatCard> &cards)
{
    auto message = std::make_shared<ChatMessage>(role, text, QStringList(), QStringList());
    message->setCreatedAt(day(days));
    // Cards that cannot be set return null before anything is inserted or saved.
    if (!cards.isEmpty() && !message->setCards(cards))
        return nullptr;
    if (!m_store->insert(message) || !m_store->save())
        return nullptr;
    return message;
}

} // namespace testsupport
