/*
 * Holds pure helpers for the inbox sheet and the draft row. For the sheet: counts and filters over
 * drafts by their raw status, the sheet's messages, and the filter for dropped image files. For
 * the row: its form, thought tail, add rule and picture opacity.
 */
#include "views/closet/inboxsheettext.h"

#include "base/countphrase.h"
#include "base/trimming.h"
#include "views/closet/addeditform.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextBoundaryFinder>

namespace inboxsheet {

namespace {
const QString reviewRaw = QStringLiteral("review");
const QString processingRaw = QStringLiteral("processing");
const QString errorRaw = QStringLiteral("error");
} // namespace

Counts Counts::of(const QList<GarmentPtr> &drafts, int loading, const QHash<QUuid, QString> &typed)
{
    Counts c;
    // Photos still being copied in count as being read from the start: two loading plus one
    // processing draft make reading 3.
    c.reading = loading;
    for (const GarmentPtr &d : drafts) {
        const QString status = d->statusRaw();
        if (status == reviewRaw) {
            ++c.ready;
            // A name typed in the row but not yet saved, keyed by the draft's id, decides whether
            // the draft can be added before the stored name does.
            if (draftrow::canAdd(typed.value(d->id(), d->name())))
                ++c.addable;
        } else if (status == processingRaw) {
            ++c.reading;
        } else if (status == errorRaw) {
            // A status other than these three is counted nowhere.
            ++c.failed;
        }
    }
    return c;
}

QList<GarmentPtr> readyDrafts(const QList<GarmentPtr> &drafts)
{
    QList<GarmentPtr> ready;
    for (const GarmentPtr &d : drafts)
        if (d->statusRaw() == reviewRaw)
            ready.append(d);
    return ready;
}

QList<GarmentPtr> addableDrafts(const QList<GarmentPtr> &drafts)
{
    QList<GarmentPtr> addable;
    for (const GarmentPtr &d : readyDrafts(drafts))
        if (draftrow::canAdd(d->name()))
            addable.append(d);
    return addable;
}

QString countsLine(const Counts &counts)
{
    QStringList parts;
    if (counts.ready > 0)
        parts.append(QString::number(counts.ready) + QStringLiteral(" to check"));
    if (counts.reading > 0)
        parts.append(QString::number(counts.reading) + QStringLiteral(" still being read"));
    if (counts.failed > 0)
        parts.append(QString::number(counts.failed) + QStringLiteral(" couldn't be read"));
    // Empty parts drop out: ready 2, reading 0 and failed 1 give "2 to check · 1 couldn't be
    // read"; all zero gives an empty string.
    return parts.join(QStringLiteral(" · "));
}

QString addAllLabel(int count)
{
    // Zero and one both use the plain label; 3 gives "Add all 3 to closet".
    if (count < 2)
        return QStringLiteral("Add to closet");
    return QStringLiteral("Add all ") + QString::number(count) + QStringLiteral(" to closet");
}

QString addedToast(int added, int leftUnnamed)
{
    QString text = QStringLiteral("Added ") +
                   countPhrase(added, QStringLiteral("piece"), QStringLiteral("pieces")) +
                   QStringLiteral(" to your closet.");
    // Unnamed drafts left behind add a second sentence, whose verb agrees with the count.
    if (leftUnnamed > 0)
        text += QLatin1Char(' ') +
                countPhrase(leftUnnamed, QStringLiteral("piece"), QStringLiteral("pieces")) +
                (leftUnnamed == 1 ? QStringLiteral(" without a name was left to check.")
                                  : QStringLiteral(" without a name were left to check."));
    return text;
}

QString skippedNotice(int skipped)
{
    // When nothing was skipped, there is no notice at all.
    if (skipped <= 0)
        return {};
    return countPhrase(skipped, QStringLiteral("photo"), QStringLiteral("photos")) +
           QStringLiteral(" couldn't be opened and ") +
           (skipped == 1 ? QStringLiteral("was") : QStringLiteral("were")) + QStringLiteral(" left out.");
}

QString copyingInText(int loading)
{
    return QStringLiteral("Copying in ") + QString::number(loading) + QStringLiteral(" more…");
}

bool closesAfterAddAll(const QList<GarmentPtr> &drafts, int loading)
{
    for (const GarmentPtr &d : drafts) {
        const QString status = d->statusRaw();
        // Any draft still being read, waiting for review or failed keeps the sheet open; drafts of
        // any other status do not.
        if (status == processingRaw || status == reviewRaw || status == errorRaw)
            return false;
    }
    // Photos still being copied in keep it open too.
    return loading == 0;
}

QStringList imageFiles(const QStringList &paths)
{
    // Built once and kept for every later call.
    static const QMimeDatabase mimes;
    QStringList kept;
    for (const QString &path : paths) {
        // Empty paths and folders are dropped before their names are judged.
        if (path.isEmpty() || QFileInfo(path).isDir())
            continue;
        // Judged by the name, as the drop promises; the content is checked
        // when the photo is copied in, and a file that is no image counts
        // as skipped there.
        const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (type.isValid() && type.name().startsWith(QLatin1String("image/")))
            kept.append(path);
    }
    return kept;
}

QStringList imageFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return imageFiles(paths);
}

QString discardFailedText()
{
    return QStringLiteral("Couldn't discard that. Try again.");
}

QString addFailedText()
{
    return QStringLiteral("Couldn't add that to your closet. Try again.");
}

QString addAllFailedText()
{
    return QStringLiteral("Couldn't add those to your closet. Try again.");
}

QString saveFailedText()
{
    return QStringLiteral("Couldn't save that. Try again.");
}

} // namespace inboxsheet

namespace draftrow {

Form formOf(const Garment &draft)
{
    switch (draft.status()) {
    case GarmentStatus::Processing:
        return Form::Processing;
    case GarmentStatus::Error:
        return Form::Error;
    case GarmentStatus::Review:
    // A ready draft shows the review form too.
    case GarmentStatus::Ready:
        break;
    }
    return Form::Review;
}

QString thoughtTail(const QString &thought)
{
    // Count whole characters from the end, so an emoji is never cut in half.
    qsizetype start = thought.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, thought);
    finder.toEnd();
    // Each step moves back one grapheme boundary. A shorter text stops at -1 with start at its
    // beginning, and an empty text gives an empty tail.
    for (qsizetype seen = 0; seen < thoughtTailLength; ++seen) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous == -1)
            break;
        start = previous;
    }
    QString tail = thought.mid(start);
    // CRLF is replaced first, so a Windows line break becomes one space, not two.
    tail.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : tail)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028))
            c = u' ';
    return tail;
}

bool canAdd(const QString &name)
{
    // A name made only of spaces and tabs cannot be added.
    return !trimSpacesAndTabs(name).isEmpty();
}

qreal thumbnailOpacity(Form form)
{
    return form == Form::Review ? 1.0 : 0.6;
}

} // namespace draftrow
