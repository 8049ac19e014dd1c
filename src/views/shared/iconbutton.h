#pragma once

#include "views/shared/twabstractbutton.h"

// A round 34-point button showing one symbol: an ink disc (filled) or a
// background disc with a hairline outline. `help` is both its tooltip and its
// accessible name.
class IconButton : public TWAbstractButton
{
    Q_OBJECT
public:
    static constexpr qreal side = 34;

    IconButton(const QString &systemName, bool filled, const QString &help, QWidget *parent = nullptr);

    QString systemName() const { return m_systemName; }
    bool isFilled() const { return m_filled; }
    QString help() const { return m_help; }
    void setHelp(const QString &help);

    QRectF discRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_systemName;
    bool m_filled;
    QString m_help;
};
