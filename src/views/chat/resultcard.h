#pragma once

#include "model/chatcard.h"
#include "model/garment.h"

#include <QWidget>

class PageHost;
class ResultSurface;

// A laid-out outfit, edit, capsule or palette result, drawn by the lens
// screens' compact result surface in the tone of its kind, its pieces looked
// up in `pieces`: the closet pieces it shows (every closet piece for a
// palette, which counts them all).
class ResultCard : public QWidget
{
    Q_OBJECT
public:
    ResultCard(const ChatCard::Result &result, QList<GarmentPtr> pieces, PageHost &host,
               QWidget *parent = nullptr);

    ResultSurface *surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ResultSurface *m_surface = nullptr;
};
