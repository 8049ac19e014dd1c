#pragma once

#include "chat/chatengine.h"
#include "memorysecretstore.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "scriptedondeviceengine.h"
#include "stylist/stylistservice.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// Every change a user can make to the store, each run through the core's own
// operation on one fixed closet: two pieces (one with its own photo), two
// inbox drafts (one with a photo), a custom lens with a run, and a chat whose
// photo a proposal card shares. Ids are fixed, so a second process opening
// the same folder finds the same records.
class StoreOperations
{
public:
    // The store file and photo folder of `folder` (made when missing).
    explicit StoreOperations(const QString &folder);
    ~StoreOperations();

    // Opens the store (again); false when it cannot be opened.
    bool open();
    void close();
    StoreContext &store() const { return *m_store; }
    ImageStore images() const;
    ChatEngine &engine() const { return *m_engine; }
    QString storePath() const;

    // Writes the closet above into an empty store, with its photos.
    bool writeFixture();

    // The operations' names, in order.
    static QStringList names();
    // Runs one; true when it said the whole change was saved.
    bool run(const QString &name);
    // Presses the proposal card's "Add to closet".
    bool pressAddOnProposal();
    // How many pieces there are, drafts included.
    qsizetype pieceCount() const;

    // Every live record as one line of text, sorted; ids of records the
    // fixture does not hold read "NEW", so two runs compare equal.
    QStringList records() const;
    // The photo folder's file names, sorted.
    QStringList photoFiles() const;
    // The photos a record names whose file is missing.
    QStringList missingPhotos() const;

private:
    QString m_folder;
    std::unique_ptr<ModelSettings> m_settings;
    std::shared_ptr<ScriptedOnDeviceEngine> m_onDevice;
    std::unique_ptr<StylistService> m_stylist;
    std::unique_ptr<StoreContext> m_store;
    std::unique_ptr<ChatEngine> m_engine;
};

} // namespace testsupport
