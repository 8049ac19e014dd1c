#pragma once

#include "model/chatcard.h"

#include <QWidget>

class PageHost;
class ResultSurface;

// A laid-out outfit, edit, capsule or palette result, drawn by the lens
// screens' compact result surface in the tone of its kind, its pieces taken
// from the closet pieces.
class ResultCard : public QWidget
{
    Q_OBJECT
public:
    ResultCard(const ChatCard::Result &result, PageHost &host, QWidget *parent = nullptr);

    ResultSurface *surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ResultSurface *m_surface = nullptr;
};
