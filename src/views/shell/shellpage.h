#pragma once

#include "views/shared/focusrule.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

// A page of the window's detail column. The content view shows it under a
// header bar made from what the page sets here: its title, an optional
// subtitle and the page's own header controls (at the trailing edge). The
// back button of that bar belongs to the content view.
//
// A section's root page lives while the section stays chosen, pushes over it
// included (its scroll position and typed texts stay); it is made anew when
// the section changes. A pushed page lives while its route is on the path.
//
// Where the focus settles on the page when its control goes (focusrule) is
// its opening control, else its first control. When the focus rests on the
// page itself, assistive technology hears a pane named by its title
// (ScopeAccessible). Return on a control with no action of its own runs the
// page's default action, when it has one (a lens page runs):
// keyrule::takeDefaultAction.
class ShellPage : public QWidget, public FocusScope
{
    Q_OBJECT
public:
    explicit ShellPage(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    std::optional<QString> subtitle() const { return m_subtitle; }
    void setSubtitle(const std::optional<QString> &subtitle);
    // The header keeps the subtitle's line even while there is none, so a
    // subtitle that comes and goes moves nothing under the pointer.
    bool reservesSubtitle() const { return m_reservesSubtitle; }
    void setReservesSubtitle(bool reserves);

    // Controls shown in the header bar, in order; the bar takes them over.
    QList<QWidget *> headerControls() const;
    void addHeaderControl(QWidget *control);

    // What Return runs; nothing by default.
    virtual void defaultAction() {}

Q_SIGNALS:
    void headerChanged();

private:
    QString m_title;
    std::optional<QString> m_subtitle;
    bool m_reservesSubtitle = false;
    QList<QPointer<QWidget>> m_headerControls;
};
