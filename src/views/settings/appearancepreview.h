#pragma once

#include "model/modelsettings.h"

#include <QWidget>

class QPainter;

// A miniature window in one appearance: a sidebar strip with the app's
// square and three lines, and a page with a title line and three tiles.
// Its colours are fixed, the same whichever appearance the app shows, so a
// card shows what its choice looks like. "System" shows the light window on
// its left half and the dark one on its right half.
class AppearancePreview : public QWidget
{
    Q_OBJECT
public:
    explicit AppearancePreview(AppAppearance mode, QWidget *parent = nullptr);

    AppAppearance mode() const { return m_mode; }

    // Paints the preview of `mode` filling `rect` (not clipped).
    static void paint(QPainter &painter, const QRectF &rect, AppAppearance mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppAppearance m_mode;
};
