#pragma once

#include "model/garment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The decisions and texts of the photo inbox sheet, apart from its widgets.
namespace inboxsheet {

// What the sheet counts of the drafts (oldest first) and the photos still
// being copied in.
struct Counts
{
    int ready = 0;   // status exactly "review"
    int reading = 0; // status exactly "processing", plus the photos copying in
    int failed = 0;  // status exactly "error"
    // Ready drafts the add-all button takes: those with a name.
    int addable = 0;

    // `typed`: names typed into the rows and not saved yet, by draft id.
    static Counts of(const QList<GarmentPtr> &drafts, int loading, const QHash<QUuid, QString> &typed = {});
    // Ready drafts it leaves because they have no name.
    int unnamed() const { return ready - addable; }
};

// The drafts in "review", in the given order.
QList<GarmentPtr> readyDrafts(const QList<GarmentPtr> &drafts);
// The ready drafts that have a name (blanks and tabs do not count), which
// add-all adds, as a draft row's own "Add" would.
QList<GarmentPtr> addableDrafts(const QList<GarmentPtr> &drafts);

// "2 to check · 1 still being read · 1 couldn't be read"; empty when
// nothing applies.
QString countsLine(const Counts &counts);
// "Add to closet" below two, else "Add all N to closet".
QString addAllLabel(int count);
// The toast after add-all: "Added N piece(s) to your closet." and, when
// drafts without a name were left, a sentence saying how many.
QString addedToast(int added, int leftUnnamed);
// "1 photo couldn't be opened and was left out."; empty for 0.
QString skippedNotice(int skipped);
// "Copying in N more…".
QString copyingInText(int loading);
// Whether the sheet closes after add-all: nothing left to read or check,
// and no photo still copying in.
bool closesAfterAddAll(const QList<GarmentPtr> &drafts, int loading);

// The dropped or chosen addresses kept for import, in their order: local
// files whose name marks an image; folders and other files are left out.
QStringList imageFiles(const QList<QUrl> &urls);
// The same for local paths.
QStringList imageFiles(const QStringList &paths);
// The one sentence the sheet shows when the store refused a save.
QString discardFailedText();
QString addFailedText();
QString addAllFailedText();
QString saveFailedText();

} // namespace inboxsheet

// The decisions of one draft row.
namespace draftrow {

enum class Form { Processing, Error, Review };
// Processing and error by status; every other status takes the review form.
Form formOf(const Garment &draft);
// The tail of the model's thought shown under an active row: the last 120
// characters, each line break ("\n", "\r", "\r\n", U+2028) as one blank.
QString thoughtTail(const QString &thought);
constexpr qsizetype thoughtTailLength = 120;
// A draft's own "Add" needs a name that is not only blanks and tabs.
bool canAdd(const QString &name);
// The thumbnail is at full strength only for a draft ready to check.
qreal thumbnailOpacity(Form form);

} // namespace draftrow
