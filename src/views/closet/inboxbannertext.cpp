/*
 * Counts the drafts by raw status, words the headline over all of them, and picks the detail text
 * and the first pictures.
 */
#include "views/closet/inboxbannertext.h"

#include "base/countphrase.h"

InboxBannerText InboxBannerText::of(const QList<GarmentPtr> &drafts)
{
    InboxBannerText t;
    for (const GarmentPtr &d : drafts) {
        if (d->statusRaw() == QLatin1String("review"))
            ++t.readyCount;
        else if (d->statusRaw() == QLatin1String("processing"))
            ++t.readingCount;
    }
    t.headline = countPhrase(drafts.size(), QStringLiteral("new piece"), QStringLiteral("new pieces")) +
                 QStringLiteral(" from photos");
    t.detail = t.readingCount == 0
                   ? QStringLiteral("Check them over and add them to your closet.")
                   : QString::number(t.readingCount) + QStringLiteral(" still being read · ") +
                         QString::number(t.readyCount) + QStringLiteral(" ready to check");
    // first(n) needs n no larger than the list, hence the qMin: two drafts give two thumbnails,
    // and ten give four.
    t.thumbnails = drafts.first(qMin(drafts.size(), maxThumbnails));
    return t;
}
