#pragma once

#include "model/tone.h"

#include <QWidget>

class QPainter;
#include <optional>

// A tag capsule: the text on its tone's tint (or the ink tint without a
// tone), with a hairline outline that may be dashed.
class Chip : public QWidget
{
    Q_OBJECT
public:
    explicit Chip(const QString &text, std::optional<Tone> tone = std::nullopt, bool dashed = false,
                  QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    std::optional<Tone> tone() const { return m_tone; }
    bool isDashed() const { return m_dashed; }

    // Fill and text colour for a tone, or for none.
    static QColor fillColour(std::optional<Tone> tone);
    static QColor textColour(std::optional<Tone> tone);
    // What the widget paints, for views that paint chips themselves.
    static QFont chipFont();
    static QSizeF sizeFor(const QString &text);
    static void paint(QPainter &painter, const QRectF &rect, const QString &text, std::optional<Tone> tone,
                      bool dashed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<Tone> m_tone;
    bool m_dashed;
};
