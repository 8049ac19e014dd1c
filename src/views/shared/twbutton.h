#pragma once

#include "views/shared/twabstractbutton.h"

#include <QColor>
#include <optional>

class MotionValue;

// The five looks of the application's buttons.
enum class TWButtonVariant { Primary, Secondary, Ghost, Ink, Danger };

struct TWButtonColors
{
    QColor fill;
    QColor label;
    std::optional<QColor> border;
};

namespace twbutton {
// Fill, label and border of a look; only the fill changes while pressed.
TWButtonColors colors(TWButtonVariant variant, bool pressed);
} // namespace twbutton

// The application's text button: a capsule whose label is set in the rounded
// font at `size` points, padded by size + 4 across and size × 0.72 up and
// down. A `full` button stretches to the width offered, its label centred.
// While held down it takes the pressed fill and shrinks to 0.98.
//
// The label is plain text: an "&" shows as itself and makes no shortcut.
class TWButton : public TWAbstractButton
{
    Q_OBJECT
public:
    TWButton(const QString &label, TWButtonVariant variant, qreal size, bool full, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    TWButtonVariant variant() const { return m_variant; }
    qreal fontSize() const { return m_size; }

    QRectF capsuleRect() const;
    // 0 at rest, 1 fully pressed; follows the press with the quick motion.
    qreal pressProgress() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString m_label;
    TWButtonVariant m_variant;
    qreal m_size;
    bool m_full;
    MotionValue *m_press;
};
