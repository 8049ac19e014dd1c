#pragma once

#include "model/tone.h"

#include <QWidget>

class QPainter;
#include <optional>

// A tag capsule: the text on its tone's tint (or the ink tint without a
// tone), with a hairline outline that may be dashed.
//
// The text may come from anywhere (a tag typed or pasted at any length, a
// model's answer, a lens): the chip is as wide as its text up to the room it
// is given, then cuts it with an ellipsis, and it may shrink to a few
// letters, so it never makes the row or box it sits in wider. Only as much
// of the text is read as the chip shows. It asks for no more than its
// maximum width, and a text shown cut is shown whole in its tooltip (unless
// the chip was given a tip of its own).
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
    // The size that shows `text` whole, or as much of it as any screen shows.
    static QSizeF sizeFor(const QString &text);

    // What every chip of the kit holds to: its text is measured no further
    // than `widestText` (wider than any box a chip is shown in), and it may be
    // cut down to `shortestText`: a few letters and the ellipsis.
    static constexpr qreal widestText = 2048;
    static qreal textWidth(QStringView text, const QFont &font);
    static qreal shortestText(const QFont &font);
    static void paint(QPainter &painter, const QRectF &rect, const QString &text, std::optional<Tone> tone,
                      bool dashed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as painted at the chip's width.
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QSize m_sizeHint;
    std::optional<Tone> m_tone;
    bool m_dashed;
};
