#pragma once

#include "views/shell/appsection.h"

#include <QHash>
#include <QWidget>

class PageHost;
class SidebarMark;
class SidebarRow;

// The window's first column: the mark, the four working sections, and the
// settings row pinned to the bottom. It has no state of its own: it shows
// the window's section, closet count and the model state.
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 200;
    static constexpr int idealWidth = 220;
    static constexpr int maximumWidth = 280;

    explicit Sidebar(PageHost &host, QWidget *parent = nullptr);

    SidebarRow *row(AppSection section) const { return m_rows.value(section); }
    SidebarMark *mark() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncSelection();
    void syncCount();
    void syncStatus();

    PageHost &m_host;
    SidebarMark *m_mark = nullptr;
    QHash<AppSection, SidebarRow *> m_rows;
};
