#pragma once

#include "model/garment.h"
#include "views/closet/inboxbannertext.h"
#include "views/shared/panel.h"

class GlassButton;
class PhotoThumbnails;
class QLabel;

// The notice above the closet grid while photo drafts wait: the first
// drafts' pictures overlapping, how many pieces came from photos and how far
// their reading is, a small spinner while some are read, and "Review", which
// opens the photo inbox. It keeps no state: setDrafts() shows the drafts as
// they are now.
class InboxBanner : public Panel
{
    Q_OBJECT
public:
    explicit InboxBanner(QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    void setDrafts(const QList<GarmentPtr> &drafts);
    const InboxBannerText &text() const { return m_text; }
    GlassButton *reviewButton() const { return m_review; }

Q_SIGNALS:
    // "Review" was used.
    void openRequested();

private:
    InboxBannerText m_text;
    QWidget *m_pictures;
    QLabel *m_headline;
    QLabel *m_detail;
    QWidget *m_spinner;
    GlassButton *m_review;
};
