#pragma once

#include "views/shared/linewrapper.h"
#include "views/shared/theme.h"

#include <QStaticText>
#include <QVarLengthArray>
#include <QWidget>

// Plain text laid out in one font and one theme colour, wrapping within the
// width it is given (or at most `maximumTextWidth`), with extra space between
// lines. Outside text is never read as markup. A single-line block cuts a
// long text at its end instead of wrapping.
//
// Assistive technology hears the text as the block's name, cut as the
// block cuts it when it shows one line or a few (accessibleText). An error line (a
// form's "Add a name first.", "Your local model sent back a reply too large
// to read.") is marked with setAlert(): it is heard as an alert message, and
// raises an alert event each time it appears with a text, or its text
// changes while it shows, so a screen reader says it without the user going
// to look. Every error line of the views is such a block.
class TextBlock : public QWidget
{
    Q_OBJECT
public:
    TextBlock(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const ThemeColor &color);
    ThemeColor color() const { return m_colour; }
    // Horizontal placement of the lines and of the block in its width.
    void setAlignment(Qt::Alignment alignment);
    void setExtraLineSpacing(qreal points);
    void setMaximumTextWidth(qreal points);
    void setSingleLine(bool singleLine);
    // At most this many wrapped lines; the last one shown ends in an ellipsis
    // when text is left over. 0 is no limit.
    void setMaximumLines(int lines);
    // Whether the block is an error line (see above).
    bool isAlert() const { return m_alert; }
    void setAlert(bool alert);

    // The lines as laid out at a width (what is painted).
    QStringList lines(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_singleLine; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Raises the alert event of an error line that shows a text.
    void announce();
    void syncAccessibleName();

    qreal textWidth(qreal width) const;
    qreal naturalWidth() const;
    // The width the block asks for: its text whole, but no wider than its
    // maximum or than a line is ever measured.
    qreal askedWidth() const;
    // The lines at a width, and where each of the first of them was laid
    // out (drawn from there, they are not shaped a second time).
    struct Lines
    {
        QStringList text;
        QList<LineWrapper::LaidOut> laidOut;
        // The tallest of the lines as drawn, the font's height at least.
        qreal height;
    };
    const Lines &linesAt(qreal width) const;
    // From one line's top to the next's: the tallest line shown, which a
    // glyph drawn by another font can make taller than the block's font.
    qreal lineHeight(const Lines &lines) const;
    // The height of a single-line block's line as it shows its whole text.
    qreal singleLineHeight() const;
    Lines layOut(qreal width) const;
    // Forgets the lines laid out so far (the text, font or way of cutting
    // lines changed).
    void relayOut();

    QString m_text;
    ThemeColor m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    qreal m_extraLineSpacing = 0;
    qreal m_maximumTextWidth = QWIDGETSIZE_MAX;
    bool m_singleLine = false;
    int m_maximumLines = 0;
    bool m_alert = false;

    // Laying text out is the dear part of painting it, and a layout asks
    // about the same few widths in turn while it settles (its size hint's
    // width, the width it gives), then paints at one of them: the lines at
    // the last few widths asked, so sizing and painting lay each out once,
    // and those lines ready to draw at the width last painted.
    mutable QVarLengthArray<std::pair<qreal, Lines>, 4> m_laidOut;
    qreal m_paintedWidth = -1;
    Lines m_linesShown{};
    // Made ready as each line is first painted (an advance below 0: not yet).
    QList<QStaticText> m_painted;
    QList<qreal> m_advances; // each painted line's width
    // The widest paragraph's width on one line, once measured (else < 0).
    mutable qreal m_naturalWidth = -1;
};
