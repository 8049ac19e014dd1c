#pragma once

#include "views/shell/appsection.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

class PageHost;
class QLabel;

// The dot on the settings row while the model is not ready; its tooltip and
// accessible name are the model state's text.
class StatusDot : public QWidget
{
    Q_OBJECT
public:
    explicit StatusDot(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One section row: the section's symbol on a small glass tile, its title
// and, for the closet, the number of closet pieces.
class SidebarRow : public QAbstractButton
{
    Q_OBJECT
public:
    SidebarRow(AppSection section, QWidget *parent = nullptr);

    AppSection section() const { return m_section; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The trailing number ("0", "12"); empty for none.
    QString countText() const { return m_count; }
    void setCountText(const QString &count);
    StatusDot *dot() const { return m_dot; }
    // Shows the dot with the text, or hides it (nullopt).
    void setStatus(const std::optional<QString> &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeDot();

    AppSection m_section;
    bool m_selected = false;
    bool m_hover = false;
    QString m_count;
    StatusDot *m_dot = nullptr;
};

// The product's mark and name at the top of the sidebar; leads to the
// welcome page.
class SidebarMark : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SidebarMark(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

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
