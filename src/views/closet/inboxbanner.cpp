/*
 * Lays out the banner's pictures, two text lines, spinner and Review button once. setDrafts() then
 * derives everything shown from InboxBannerText::of() and pushes it into those children. The
 * stored text is what text() reports.
 */
#include "views/closet/inboxbanner.h"

#include "views/closet/draftpictures.h"
#include "views/shared/glassbutton.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/spinner.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

InboxBanner::InboxBanner(QWidget *parent, PhotoThumbnails *thumbnails)
    : Panel(Theme::peachWash(), std::nullopt, Theme::Radius::card, parent)
{
    setRaised(true);
    setObjectName(QStringLiteral("inboxBanner"));
    setAccessibleName(tr("Photo inbox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::Space::mPlus, Theme::Space::sPlus, Theme::Space::mPlus,
                            Theme::Space::sPlus);
    row->setSpacing(Theme::Space::mPlus);

    // Falls back to the shared thumbnail cache when none is given.
    auto *pictures = new DraftPictures(thumbnails ? thumbnails : &PhotoThumbnails::shared(), this);
    m_pictures = pictures;
    row->addWidget(pictures, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(Theme::Space::xxs);
    m_headline =
        new ThemedLabel(QString(), Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), this);
    m_headline->setObjectName(QStringLiteral("inboxBannerHeadline"));
    m_detail = new ThemedLabel(QString(), Theme::font(Theme::Text::label, Theme::noteWeight),
                               Theme::textMuted(), this);
    m_detail->setObjectName(QStringLiteral("inboxBannerDetail"));
    lines->addWidget(m_headline);
    lines->addWidget(m_detail);
    row->addLayout(lines);
    // The stretch keeps the spinner and Review at the right end.
    row->addStretch(1);

    m_spinner = new Spinner(this);
    m_spinner->setObjectName(QStringLiteral("inboxBannerProgress"));
    m_spinner->setAccessibleName(tr("Reading photos"));
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);

    m_review = new GlassButton(tr("Review"), Theme::terracotta(), this);
    m_review->setObjectName(QStringLiteral("inboxBannerReview"));
    m_review->setAccessibleName(tr("Review"));
    connect(m_review, &QAbstractButton::clicked, this, &InboxBanner::openRequested);
    row->addWidget(m_review, 0, Qt::AlignVCenter);
}

void InboxBanner::setDrafts(const QList<GarmentPtr> &drafts)
{
    m_text = InboxBannerText::of(drafts);
    // The banner shows at most maxThumbnails pictures, taken from the first drafts in the list.
    static_cast<DraftPictures *>(m_pictures)->setPieces(m_text.thumbnails);
    m_headline->setText(m_text.headline);
    m_detail->setText(m_text.detail);
    // The spinner is hidden once no draft is still being read.
    m_spinner->setVisible(m_text.showsProgress());
    // Screen readers hear both lines as one description: the headline, a full stop, then the
    // detail.
    setAccessibleDescription(m_text.headline + QStringLiteral(". ") + m_text.detail);
}
