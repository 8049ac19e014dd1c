#pragma once

#include "chat/chatengine.h"
#include "memorysecretstore.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/garment.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A chat engine on a real store file in a temporary folder, with settings of
// its own (local backend, not set up), an in-memory key store and a scripted
// on-device engine behind a real stylist service.
class ChatTestBed
{
public:
    ChatTestBed();
    // On the store file and photos of a given folder (another process may
    // open the same); the store is opened by reopen().
    explicit ChatTestBed(const QString &folder);
    ~ChatTestBed();

    bool isValid() const { return m_store != nullptr; }
    QString storePath() const;
    StoreContext &store() const { return *m_store; }
    ModelSettings &settings() const { return *m_settings; }
    StylistService &stylist() const { return *m_stylist; }
    ScriptedOnDeviceEngine &onDevice() const { return *m_onDevice; }
    // The photo store, a folder of the temporary folder; the engine uses it.
    ImageStore images() const;

    // The engine, made on first use (so it loads what is stored by then).
    ChatEngine &engine();
    // Drops the engine and the store and opens the file again, as a new run would.
    bool reopen();
    // Drops the engine and the store.
    void close();

    // A fixed moment plus `days`, so tests can order records by date.
    static QDateTime day(int days);
    // A ready top with no colours, brand or tags, added `day(days)`; the id is
    // new unless given as text ("3F2A…").
    static Garment::Row pieceRow(const QString &name, int days, const QString &id = {});
    // Inserts and saves a piece.
    GarmentPtr addPiece(Garment::Row row);
    GarmentPtr addPiece(const QString &name, int days) { return addPiece(pieceRow(name, days)); }
    // Inserts and saves a message created `day(days)` with these cards.
    ChatMessagePtr addMessage(const QString &role, const QString &text, int days,
                              const QList<ChatCard> &cards = {});

private:
    QTemporaryDir m_dir;
    QDir m_folder;
    std::unique_ptr<ModelSettings> m_settings;
    std::shared_ptr<ScriptedOnDeviceEngine> m_onDevice;
    std::unique_ptr<StylistService> m_stylist;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ChatEngine> m_engine;
};

} // namespace testsupport
