/*
 * Builds the sidebar column and keeps it a mirror of the page host: the mark sends the host to the
 * welcome page, each row asks the host for its section, and three sync methods redraw the
 * selection, the closet count and the model status when the host or stylist signals. Rows are kept
 * in m_rows by section, so the count and status syncs need the closet and settings rows to exist
 * before they first run. The widget paints its own tinted background and a hairline down its right
 * edge.
 */
#include "views/shell/sidebar.h"

#include "stylist/stylistservice.h"
#include "views/shared/theme.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"
#include "views/shell/sidebarmark.h"
#include "views/shell/sidebarrow.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int markGap = Theme::Space::sPlus;
constexpr int settingsBarHeight = 56;
} // namespace

Sidebar::Sidebar(PageHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(Theme::Space::l, Theme::Space::xsPlus, Theme::Space::l, Theme::Space::lPlus);
    top->setSpacing(markGap);
    m_mark = new SidebarMark(this);
    top->addWidget(m_mark);
    top->addStretch(1);
    column->addLayout(top);
    connect(m_mark, &QAbstractButton::clicked, this, [this] { m_host.showWelcome(); });

    auto addRow = [this](AppSection section, QBoxLayout *layout) {
        auto *row = new SidebarRow(section, this);
        m_rows.insert(section, row);
        layout->addWidget(row);
        // Clicking the section that is already open clears the navigator's path, back to the
        // section's root page, instead of setting the section again; with no navigator the click
        // does nothing.
        connect(row, &QAbstractButton::clicked, this, [this, section] {
            // The chosen section again goes back to its first page, as
            // desktop sidebars do.
            if (m_host.section() == section) {
                if (Navigator *nav = m_host.navigator())
                    nav->setPath({});
                return;
            }
            m_host.setSection(section);
        });
    };
    auto *list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(Theme::Space::xxs);
    // The four working rows, in this order; the settings row goes into its own fixed-height bar
    // after the stretch, which pins it to the bottom.
    for (AppSection section : {AppSection::Closet, AppSection::Tags, AppSection::Lenses, AppSection::Chat})
        addRow(section, list);
    column->addLayout(list);
    column->addStretch(1);

    auto *settingsBar = new QWidget(this);
    settingsBar->setObjectName(QStringLiteral("settingsBar"));
    settingsBar->setFixedHeight(settingsBarHeight);
    auto *bottom = new QVBoxLayout(settingsBar);
    bottom->setContentsMargins(0, 0, 0, 0);
    addRow(AppSection::Settings, bottom);
    column->addWidget(settingsBar);

    // Selection is not set on click: it follows the host's sectionChanged, so a row lights only
    // once the host has actually switched.
    connect(&host, &PageHost::sectionChanged, this, &Sidebar::syncSelection);
    connect(&host, &PageHost::piecesChanged, this, &Sidebar::syncCount);
    if (StylistService *stylist = host.stylist())
        connect(stylist, &StylistService::stateChanged, this, &Sidebar::syncStatus);
    // The first syncs run only after every row exists, because syncCount and syncStatus look their
    // rows up in m_rows.
    syncSelection();
    syncCount();
    syncStatus();
}

void Sidebar::syncSelection()
{
    for (SidebarRow *row : std::as_const(m_rows))
        row->setSelected(m_host.section() == row->section());
}

void Sidebar::syncCount()
{
    row(AppSection::Closet)->setCountText(QString::number(m_host.closetPieces().size()));
}

void Sidebar::syncStatus()
{
    StylistService *stylist = m_host.stylist();
    // With no stylist, or with a ready one, the dot is hidden; otherwise the state's status text
    // shows on the settings row.
    if (!stylist || stylist->state().isReady())
        row(AppSection::Settings)->setStatus(std::nullopt);
    else
        row(AppSection::Settings)->setStatus(stylist->state().statusText());
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::inkTint().color());
    p.fillRect(QRectF(width() - Theme::hairlineWidth, 0, Theme::hairlineWidth, height()),
               Theme::hairlineStrong().color());
}
