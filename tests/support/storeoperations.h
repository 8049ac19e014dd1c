#pragma once

#include "chattestbed.h"

#include <QString>
#include <QStringList>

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
    explicit StoreOperations(const QString &folder) : m_bed(folder) {}

    // Opens the store (again); false when it cannot be opened.
    bool open();
    // Lets go of the store file.
    void close();
    StoreContext &store() const { return m_bed.store(); }
    ImageStore images() const { return m_bed.images(); }
    QString storePath() const { return m_bed.storePath(); }

    // Writes the closet above into an empty store, with its photos; with
    // `moreRows`, as many more pieces and as many more chat messages, for
    // the changes that touch every row.
    bool writeFixture(int moreRows = 0);

    // The operations' names, in order.
    static QStringList names();
    // Runs one of names(), or "new chat" (which says nothing of its save: true
    // when nothing is left pending); true when the whole change was saved.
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
    ChatEngine &engine() { return m_bed.engine(); }

    ChatTestBed m_bed;
};

} // namespace testsupport
