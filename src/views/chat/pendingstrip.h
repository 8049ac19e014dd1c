#pragma once

#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class ChatEngine;
class QHBoxLayout;

// The photos waiting for the next message, each with its remove button,
// and the add tile while fewer than six wait.
class PendingStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 56;
    // The corner of a tile, and how far a tile's remove button sticks out.
    static constexpr qreal tileRadius = Theme::Radius::control;
    static constexpr int removeShift = Theme::Space::xsPlus;
    explicit PendingStrip(ChatEngine &engine, QWidget *parent = nullptr);

    QAbstractButton *addTile() const { return m_add; }
    QList<QAbstractButton *> removeButtons() const;

Q_SIGNALS:
    void addRequested();

private:
    void rebuild();
    ChatEngine &m_engine;
    QHBoxLayout *m_row;
    QList<QWidget *> m_tiles;
    QAbstractButton *m_add = nullptr;
};
