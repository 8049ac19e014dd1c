#pragma once

#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QUrl>
#include <QWidget>

class TextBlock;

// The small pieces the chat's cards are made of. Each paints from Theme and
// shows outside text as plain text.
namespace cardparts {

// Room left under a raised card for its shadow.
constexpr int shadowRoom = 2;
// A widget's rect less the shadow's room at the bottom.
QRectF surfaceRect(const QWidget &widget);

// A raised card (shadow, fill, hairline) in rect; the shadow falls just below.
void paintRaised(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius);
// A card that lies flat: fill and a 1-point border inside its edge.
void paintFlat(QPainter &painter, const QRectF &rect, const QColor &fill, qreal radius, const QColor &border);

// Text at a step of the type scale, at a weight of its own.
TextBlock *text(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                const ThemeColor &color, QWidget *parent);
// A small technical line in capitals: a mono step with letter spacing, on
// one line.
TextBlock *capsLine(const QString &text, const Theme::TextStyle &style, QFont::Weight weight,
                    qreal letterSpacing, const ThemeColor &color, QWidget *parent);
// A text that wraps, with extra space between its lines; 0 lines is no limit.
TextBlock *paragraph(const QString &text, const Theme::TextStyle &style, const ThemeColor &color,
                     qreal lineSpacing, int maximumLines, QWidget *parent);

// Return, Enter and Space press a focused card button.
bool isActivationKey(int key);

// A button drawn as its label alone (the plain style): rounded bold text in
// a theme colour, a pointing hand, a focus ring only on keyboard focus.
class TextLinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    TextLinkButton(const QString &label, const Theme::TextStyle &style, const ThemeColor &color,
                   QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_label;
    ThemeColor m_colour;
};

// A button that is a whole card or row: it paints nothing but its focus
// ring and hover wash; its children lay out the content and let the clicks
// through.
class RowButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit RowButton(QWidget *parent = nullptr);
    // The rounded outline the focus ring and wash follow.
    void setOutlineRadius(qreal radius) { m_radius = radius; }
    // Leaves the shadow's room below the face (a raised card).
    void setRaised(bool raised) { m_raised = raised; }
    // Makes a child part of the button's face: clicks pass through it.
    void adopt(QWidget *child);

Q_SIGNALS:
    // openLink could not hand the address to a browser.
    void linkNotOpened();

protected:
    // Hands a web address to the desktop's browser.
    void openLink(const QUrl &url);
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The face; the focus ring and the wash are drawn over it.
    virtual void paintFace(QPainter &painter);
    QRectF faceRect() const;

private:
    qreal m_radius = 0;
    bool m_raised = false;
    bool m_hover = false;
};

} // namespace cardparts
