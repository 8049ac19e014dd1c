/*
 * Holds a page's header data: its title, optional subtitle, whether the subtitle line is reserved,
 * and its header controls. Every setter that changes one of these emits headerChanged so the
 * header bar can be rebuilt; setting an unchanged title, subtitle or reservation emits nothing.
 */
#include "views/shell/shellpage.h"

#include "views/shared/keyrule.h"
#include "views/shared/plaintext.h"
#include "views/shared/scopeaccessible.h"

ShellPage::ShellPage(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    // Heard by its title when the focus rests on the page itself.
    ScopeAccessible::install();
    // The title doubles as the page's accessible name, and setTitle keeps the two in step.
    setAccessibleName(accessibleText(title));
    keyrule::takeDefaultAction(this, [this] { defaultAction(); });
}

void ShellPage::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(accessibleText(title));
    Q_EMIT headerChanged();
}

void ShellPage::setSubtitle(const std::optional<QString> &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    Q_EMIT headerChanged();
}

QList<QWidget *> ShellPage::headerControls() const
{
    QList<QWidget *> out;
    // Controls deleted since they were added drop out here, since the list holds guarded pointers.
    for (const QPointer<QWidget> &c : m_headerControls) {
        if (c)
            out.append(c.data());
    }
    return out;
}

void ShellPage::addHeaderControl(QWidget *control)
{
    m_headerControls.append(control);
    Q_EMIT headerChanged();
}

void ShellPage::setReservesSubtitle(bool reserves)
{
    if (reserves == m_reservesSubtitle)
        return;
    m_reservesSubtitle = reserves;
    Q_EMIT headerChanged();
}
