#include "views/shared/textblock.h"

#include "views/shared/plaintext.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

TextBlock::TextBlock(const QString &text, const QFont &font, const ThemeColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

void TextBlock::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayOut();
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextBlock::setColor(const ThemeColor &color)
{
    m_color = color;
    update();
}

void TextBlock::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextBlock::setExtraLineSpacing(qreal points)
{
    m_extraLineSpacing = points;
    updateGeometry();
    update();
}

void TextBlock::setMaximumTextWidth(qreal points)
{
    m_maximumTextWidth = points;
    relayOut();
    updateGeometry();
    update();
}

void TextBlock::setSingleLine(bool singleLine)
{
    m_singleLine = singleLine;
    relayOut();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!singleLine);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void TextBlock::setMaximumLines(int lines)
{
    m_maximumLines = qMax(0, lines);
    relayOut();
    updateGeometry();
    update();
}

qreal TextBlock::textWidth(qreal width) const
{
    return qMax<qreal>(1, qMin(width, m_maximumTextWidth));
}

qreal TextBlock::lineHeight() const
{
    return QFontMetricsF(font()).height() + m_extraLineSpacing;
}

void TextBlock::relayOut()
{
    m_linesWidth = -1;
    m_lines.clear();
    m_paintedWidth = -1;
    m_painted.clear();
    m_advances.clear();
}

void TextBlock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        relayOut();
    QWidget::changeEvent(event);
}

QStringList TextBlock::lines(qreal width) const
{
    const qreal w = textWidth(width);
    if (w != m_linesWidth) {
        m_lines = layOut(w);
        m_linesWidth = w;
    }
    return m_lines;
}

QStringList TextBlock::layOut(qreal w) const
{
    if (m_singleLine) {
        QString one = m_text;
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {QFontMetricsF(font()).elidedText(one, Qt::ElideRight, w)};
    }
    QStringList out;
    // Each paragraph wraps on its own, as plain text.
    for (const QString &paragraph : m_text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(w);
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            out << QString();
    }
    if (m_maximumLines > 0 && out.size() > m_maximumLines) {
        const QString rest = QStringList(out.mid(m_maximumLines - 1)).join(QLatin1Char(' '));
        out = out.mid(0, m_maximumLines - 1);
        out << QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, w);
    }
    return out;
}

int TextBlock::heightForWidth(int width) const
{
    const int n = m_singleLine ? 1 : int(lines(width).size());
    const qreal h = n * QFontMetricsF(font()).height() + qMax(0, n - 1) * m_extraLineSpacing;
    return qCeil(h);
}

QSize TextBlock::sizeHint() const
{
    const QFontMetricsF fm(font());
    qreal natural = 0;
    for (const QString &paragraph : m_text.split(QLatin1Char('\n')))
        natural = qMax(natural, fm.horizontalAdvance(paragraph));
    const int w = qCeil(qMin(natural, m_maximumTextWidth));
    return QSize(w, m_singleLine ? qCeil(fm.height()) : heightForWidth(w));
}

QSize TextBlock::minimumSizeHint() const
{
    const QFontMetricsF fm(font());
    // A single line may shrink to its ellipsis; wrapped text to a word.
    return QSize(qCeil(fm.horizontalAdvance(QStringLiteral("…"))) * 2, qCeil(fm.height()));
}

void TextBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A static text strikes a line through only part of the way: the line
    // is drawn here, under the whole line of text.
    QFont glyphs = font();
    const bool strikeOut = glyphs.strikeOut();
    glyphs.setStrikeOut(false);
    p.setFont(glyphs);
    p.setPen(m_color.color());

    const qreal w = textWidth(width());
    qreal left = 0;
    if (m_alignment & Qt::AlignHCenter)
        left = (width() - w) / 2;
    else if (m_alignment & Qt::AlignRight)
        left = width() - w;

    const QFontMetricsF fm(font());
    if (w != m_paintedWidth) {
        m_painted.clear();
        m_advances.clear();
        for (const QString &line : lines(width())) {
            m_advances << fm.horizontalAdvance(line);
            m_painted << preparedPlainText(line, glyphs);
        }
        m_paintedWidth = w;
    }
    // The block sits at the top of any height beyond its own, or centred
    // when asked.
    const auto n = m_painted.size();
    const qreal blockHeight = n * fm.height() + qMax<qsizetype>(0, n - 1) * m_extraLineSpacing;
    qreal y = (m_alignment & Qt::AlignVCenter) ? (height() - blockHeight) / 2 : 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Each line's place in the width, as a single line of text aligned
        // in its rectangle would take it.
        const qreal advance = m_advances.at(i);
        qreal x = left;
        if (m_alignment & Qt::AlignHCenter)
            x += (w - advance) / 2;
        else if (m_alignment & Qt::AlignRight)
            x += w - advance;
        p.drawStaticText(QPointF(x, y), m_painted.at(i));
        if (strikeOut) {
            const qreal thickness = qMax<qreal>(1, fm.lineWidth());
            p.fillRect(QRectF(x, y + fm.ascent() - fm.strikeOutPos() - thickness / 2, advance, thickness),
                       m_color.color());
        }
        y += lineHeight();
    }
}
