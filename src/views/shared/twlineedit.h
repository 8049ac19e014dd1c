#pragma once

#include "views/shared/theme.h"

#include <QLineEdit>

// The application's one-line text field: 14-point rounded text on the
// surface colour in a rounded rectangle with a strong hairline, padded 14
// across and 10 up and down. The outline turns to the accent while the field
// has the keyboard.
class TWLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TWLineEdit(QWidget *parent = nullptr);
    explicit TWLineEdit(const QString &placeholder, QWidget *parent = nullptr);

    // Text size and padding of a field of another size (TWField).
    struct Metrics
    {
        qreal points = Theme::Text::callout.points;
        qreal padAcross = Theme::Space::mPlus;
        qreal padUpDown = Theme::Space::sPlus;
    };
    TWLineEdit(const QString &placeholder, Metrics metrics, QWidget *parent = nullptr);
    Metrics metrics() const { return m_metrics; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Metrics m_metrics;
};
