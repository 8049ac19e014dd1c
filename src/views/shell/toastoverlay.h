#pragma once

#include "views/shared/theme.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class ToastController;

// The capsule that shows the controller's text at the bottom centre of its
// parent, 24 points above the edge. It rises in from the bottom edge with a
// fade and sinks out the same way; with reduced motion it appears and goes
// at once. It takes no clicks. A screen reader hears it as static text by
// its text, and a toast that reports a failure as an alert, raised as it
// shows, as the error lines are (TextBlock::setAlert).
class ToastOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int bottomPadding = Theme::Space::xl;

    ToastOverlay(ToastController *controller, QWidget *parent);

    // The text on the capsule (kept while it sinks out).
    QString text() const { return m_text; }
    // Whether that text reports a failure.
    bool isAlert() const { return m_alert; }
    // Moves itself to the bottom centre of its parent.
    void place();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<ToastController> m_controller;
    QString m_text;
    bool m_alert = false;
    qreal m_presence = 0; // 0 gone, 1 in place
    QVariantAnimation m_motion;
};
