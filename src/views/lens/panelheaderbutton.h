#pragma once

#include "views/shared/twabstractbutton.h"

// The header of a panel that opens and closes: a symbol, a bold title and a
// chevron pointing up while open, down while closed.
class PanelHeaderButton : public TWAbstractButton
{
    Q_OBJECT
public:
    PanelHeaderButton(const QString &symbol, const QString &title, QWidget *parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    bool m_open = true;
};
