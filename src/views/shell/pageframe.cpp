/*
 * Puts a ShellPage under a header row that holds a back button on pushed frames, the title and
 * subtitle lines, and the page's own header controls. headerChanged reruns syncHeader, which keeps
 * the header in step with the page. The back button only emits backRequested; the frame's owner
 * decides what going back does.
 */
#include "views/shell/pageframe.h"

#include "views/shared/taborder.h"
#include "views/shared/theme.h"
#include "views/shell/backbutton.h"
#include "views/shell/pageheaderline.h"
#include "views/shell/shellpage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int headerMarginX = Theme::Space::xlPlus;
constexpr int headerMarginTop = Theme::Space::lPlus;
} // namespace

PageFrame::PageFrame(ShellPage *page, bool pushed, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("pageFrame"));
    // The frame fills all of itself with the page colour: nothing under it
    // needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pageHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(headerMarginX, headerMarginTop, headerMarginX, Theme::Space::m);
    row->setSpacing(Theme::Space::m);
    // Only a pushed frame has a back button; on a root frame m_back stays null.
    if (pushed) {
        m_back = new BackButton(header);
        connect(m_back, &QAbstractButton::clicked, this, &PageFrame::backRequested);
        row->addWidget(m_back, 0, Qt::AlignVCenter);
    }
    auto *titles = new QVBoxLayout;
    titles->setSpacing(Theme::Space::xxs);
    m_title = new PageHeaderLine(Theme::font(Theme::Text::title), Theme::text(), header);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_subtitle =
        new PageHeaderLine(Theme::font(Theme::Text::body, Theme::noteWeight), Theme::textMuted(), header);
    m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_controls = new QHBoxLayout;
    m_controls->setSpacing(Theme::Space::s);
    row->addLayout(m_controls);
    column->addWidget(header);
    // Stretch 1: the page takes all the height below the header.
    column->addWidget(page, 1);

    connect(page, &ShellPage::headerChanged, this, &PageFrame::syncHeader);
    syncHeader();
}

void PageFrame::syncHeader()
{
    if (!m_page)
        return;
    m_title->setLine(m_page->title());
    // A kept line is as tall as a line of text, empty or not.
    m_subtitle->setLine(
        m_page->subtitle().value_or(m_page->reservesSubtitle() ? QStringLiteral(" ") : QString()));
    QSizePolicy policy = m_subtitle->sizePolicy();
    policy.setRetainSizeWhenHidden(m_page->reservesSubtitle());
    m_subtitle->setSizePolicy(policy);
    // Visibility follows has_value alone. A reserved line with no subtitle is therefore hidden,
    // yet keeps its height through the size policy above.
    m_subtitle->setVisible(m_page->subtitle().has_value());
    for (QWidget *control : m_page->headerControls()) {
        // A control already in the row is skipped, so each headerChanged adds only the new ones.
        if (m_controls->indexOf(control) < 0)
            m_controls->addWidget(control, 0, Qt::AlignVCenter);
    }
    // The page was made before its frame and the back button: Tab reads
    // the header, then the page.
    taborder::follow(this);
}

void PageFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rect is filled because WA_OpaquePaintEvent tells Qt not to erase the background
    // first.
    p.fillRect(rect(), Theme::background().color());
}
