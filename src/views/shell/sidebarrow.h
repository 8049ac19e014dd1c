#pragma once

#include "views/shared/twabstractbutton.h"
#include "views/shell/appsection.h"

#include <optional>

class StatusDot;

// One section row: the section's symbol on a small glass tile, its title
// and, for the closet, the number of closet pieces.
class SidebarRow : public TWAbstractButton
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

private:
    void placeDot();

    AppSection m_section;
    bool m_selected = false;
    QString m_count;
    StatusDot *m_dot = nullptr;
};
