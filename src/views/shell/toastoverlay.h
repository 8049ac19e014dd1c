#pragma once

#include "views/shared/theme.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class ToastController;

// The capsule that shows the controller's text at the bottom centre of its
// parent, 24 points above the edge. It rises in from the bottom edge with a
// fade and sinks out the same way; with reduced motion it appears and goes
// at once. It takes no clicks.
class ToastOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int bottomPadding = Theme::Space::xl;

    ToastOverlay(ToastController *controller, QWidget *parent);

    // The text on the capsule (kept while it sinks out).
    QString text() const { return m_text; }
    // Moves itself to the bottom centre of its parent.
    void place();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<ToastController> m_controller;
    QString m_text;
    qreal m_presence = 0; // 0 gone, 1 in place
    QVariantAnimation m_motion;
};
