#pragma once

#include "model/garment.h"

#include <QList>
#include <QString>

// What the photo inbox banner says about the waiting drafts, oldest first.
struct InboxBannerText
{
    static constexpr qsizetype maxThumbnails = 4;

    // Drafts whose stored status is exactly "review" / "processing".
    int readyCount = 0;
    int readingCount = 0;
    // "1 new piece from photos"; failed drafts count too.
    QString headline;
    // The reading progress, or the invitation to check once nothing is read.
    QString detail;
    // The first drafts, whose pictures the banner shows.
    QList<GarmentPtr> thumbnails;

    bool showsProgress() const { return readingCount > 0; }

    static InboxBannerText of(const QList<GarmentPtr> &drafts);
};
