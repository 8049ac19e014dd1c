#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The animated strip of garment tiles joined by a dashed thread at the top
// of the welcome page. It plays its entrance the first time it is shown:
// the thread draws itself from the left over 1.4 s while the tiles, one
// after another, rise 16 points into place, fade in and turn to their tilt.
// With reduced motion it shows that final state at once.
class WelcomeBanner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int bannerHeight = 240;
    static constexpr int threadMs = 1400;

    explicit WelcomeBanner(QWidget *parent = nullptr);

    // The trim end of the thread (0 to 1) and how far tile i is in (0 to 1,
    // overshooting slightly on the way).
    qreal threadProgress() const;
    qreal tileProgress(int index) const;
    bool isSettled() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_elapsedMs = -1;
    QVariantAnimation m_entrance;
};
