/*
 * Paints the wizard's small custom widgets with QPainter and theme colours: boxes, lens tiles, a
 * prompt editor, example chips, a collapsible panel header, tone swatches and icon cells. Each
 * button subclass sends key presses through pressedByReturn, so Return and Enter click it as Space
 * does. It draws the focus ring only when focusring::shows allows. Setters store a value and call
 * update so the next paint uses it. Checkable swatches and cells are auto-exclusive among siblings
 * and repaint on toggled.
 */
#include "views/lens/wizardparts.h"

#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/tonecolours.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace {
constexpr qreal chipPadAcross = Theme::Space::mPlus;
constexpr qreal chipPadUpDown = Theme::Space::s;
constexpr qreal headerPoints = Theme::Text::callout.points;
constexpr qreal chevronPoints = 12;
constexpr int headerGap = Theme::Space::sPlus;
constexpr int headerPad = Theme::Space::l;
constexpr int swatchSide = 38;
constexpr qreal ringWidth = 2;
constexpr int cellSide = 44;
constexpr qreal cellGlyphPoints = 19;
constexpr qreal barWidth = 3;
constexpr qreal barRadius = 2;
constexpr qreal barInset = Theme::Space::s;
// Return and Enter press a focused button, as Space does.
bool pressedByReturn(QAbstractButton *button, QKeyEvent *event)
{
    // Any other key returns false, so the caller hands it to QAbstractButton and keeps Space and
    // the rest of the default handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // click() runs the whole press, release and clicked sequence, and toggles a checkable button.
    button->click();
    return true;
}
} // namespace

// --- WizardBox ---

WizardBox::WizardBox(ThemeColor fill, ThemeColor border, qreal radius, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius)
{}

void WizardBox::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

void WizardBox::setAccentBar(std::optional<ThemeColor> colour)
{
    m_bar = std::move(colour);
    update();
}

void WizardBox::setColours(ThemeColor fill, ThemeColor border)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    update();
}

void WizardBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the hairline on pixel centres; while raised, one extra point is
    // kept free at the bottom.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, m_raised ? -1.5 : -0.5);
    if (m_raised) {
        // A raised box is drawn by paintRaisedSurface alone; m_border is not used in this branch.
        Theme::paintRaisedSurface(p, r, m_fill.color(), m_radius);
    } else {
        p.fillPath(Theme::roundedRect(r, m_radius), m_fill.color());
        Theme::strokeInside(p, r, m_radius, m_border.color());
    }
    if (m_bar) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_bar->color());
        // The bar is drawn last, over the fill and border, hugging the left edge with barInset
        // free above and below.
        p.drawRoundedRect(QRectF(r.left(), r.top() + barInset, barWidth, r.height() - 2 * barInset),
                          barRadius, barRadius);
    }
}

// --- LensGlyphTile ---

LensGlyphTile::LensGlyphTile(int size, qreal radius, qreal glyphPoints, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_glyphPoints(glyphPoints)
{
    setFixedSize(size, size);
}

void LensGlyphTile::setLook(Tone tone, const QString &icon)
{
    m_tone = tone;
    m_icon = icon;
    update();
}

void LensGlyphTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(Theme::roundedRect(r, m_radius), tone::tint(m_tone).color());
    // The glyph's box is its point size scaled by Theme::iconScale, centred in the tile.
    const qreal side = m_glyphPoints * Theme::iconScale;
    Icons::paint(p, m_icon, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                 m_glyphPoints, tone::deep(m_tone).color());
}

// --- PromptEditor ---

PromptEditor::PromptEditor(const QString &placeholder, QWidget *parent)
    : QPlainTextEdit(parent), m_placeholder(placeholder)
{
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::font(Theme::Text::callout));
    // Tab moves focus instead of inserting a tab character.
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // With the transparent Base colour in applyTheme, this lets the box drawn behind the editor
    // show through.
    setAttribute(Qt::WA_TranslucentBackground);
    applyTheme();
    // Re-run on every theme change, so the text and placeholder colours follow the theme.
    connect(&Theme::instance(), &Theme::changed, this, &PromptEditor::applyTheme);
}

void PromptEditor::applyTheme()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Theme::text().color());
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, Theme::textFaint().color());
    setPalette(pal);
}

void PromptEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Ctrl with Return or Enter submits; plain Return falls through to the base class and
    // inserts a line break.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        Q_EMIT submitRequested();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool PromptEditor::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QPlainTextEdit::viewportEvent(event);
    // The editor's own box is drawn behind the viewport by paintEvent; the
    // placeholder goes on the viewport, where the text starts.
    const bool handled = QPlainTextEdit::viewportEvent(event);
    // The base class has already painted the text. The placeholder goes over it only while the
    // document is empty, inset by the document margin so it lines up where typing begins.
    if (showsPlaceholder()) {
        QPainter p(viewport());
        p.setFont(font());
        p.setPen(Theme::textFaint().color());
        const qreal margin = document()->documentMargin();
        const QRectF area = QRectF(viewport()->rect()).adjusted(margin, margin, -margin, -margin);
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
    }
    return handled;
}

// --- ExampleChip ---

ExampleChip::ExampleChip(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ExampleChip::sizeHint() const
{
    const QFontMetricsF fm(font());
    // E.g. text 100 points wide gives 100 + 2·chipPadAcross, rounded up; the height is the font's
    // line height plus chipPadUpDown above and below.
    return QSize(qCeil(fm.horizontalAdvance(text()) + 2 * chipPadAcross),
                 qCeil(fm.height() + 2 * chipPadUpDown));
}

void ExampleChip::enterEvent(QEnterEvent *event)
{
    // Hover is tracked here because paintGlass takes it as a level of 0 or 1.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ExampleChip::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ExampleChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius makes a capsule.
    const qreal radius = r.height() / 2;
    // A pressed chip tints the glass with inkTint; otherwise an invalid QColor is passed.
    Theme::paintGlass(p, r, radius, isDown() ? Theme::inkTint().color() : QColor(), m_hover ? 1 : 0);
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, radius);
    p.setPen(Theme::textSecondary().color());
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}

// --- PanelHeaderButton ---

PanelHeaderButton::PanelHeaderButton(const QString &symbol, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setFont(Theme::font(Theme::Text::callout, QFont::Bold));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelHeaderButton::setOpen(bool open)
{
    m_open = open;
    update();
}

QSize PanelHeaderButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The width reserves the title, three header gaps and padding on both sides; the height is one
    // text line plus headerPad above and below.
    return QSize(fm.horizontalAdvance(text()) + 3 * headerGap + 2 * headerPad, fm.height() + 2 * headerPad);
}

void PanelHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Padding is taken only at the left and right; vertical centring uses the full height.
    const QRectF r = QRectF(rect()).adjusted(headerPad, 0, -headerPad, 0);
    const qreal side = headerPoints * Theme::iconScale;
    Icons::paint(p, m_symbol, QRectF(r.left(), r.center().y() - side / 2, side, side), headerPoints,
                 Theme::accentDeep().color());
    p.setFont(font());
    p.setPen(Theme::text().color());
    // The title starts after the symbol and one gap, and is narrowed by two symbol widths and two
    // gaps, leaving room for the chevron at the right edge.
    p.drawText(QRectF(r.left() + side + headerGap, r.top(), r.width() - 2 * side - 2 * headerGap, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
    const qreal chevron = chevronPoints * Theme::iconScale;
    Icons::paint(p, m_open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                 QRectF(r.right() - chevron, r.center().y() - chevron / 2, chevron, chevron), chevronPoints,
                 Theme::textMuted().color());
    if (focusring::shows(this))
        Theme::paintFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), Theme::Radius::card - 2);
}

// --- ToneSwatch ---

ToneSwatch::ToneSwatch(Tone tone, QWidget *parent) : QAbstractButton(parent), m_tone(tone)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The tooltip is HTML-escaped so the raw value shows literally rather than as rich text; the
    // accessible name takes it unescaped.
    setToolTip(tone::rawValue(tone).toHtmlEscaped());
    setAccessibleName(tone::rawValue(tone));
    setFixedSize(swatchSide, swatchSide);
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

QSize ToneSwatch::sizeHint() const
{
    return QSize(swatchSide, swatchSide);
}

void ToneSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(tone::mark(m_tone).color());
    p.drawEllipse(r);
    if (isChecked()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::ink().color(), ringWidth));
        p.drawEllipse(r.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
        p.setPen(QPen(Theme::surface().color(), ringWidth));
        const qreal in = ringWidth + ringWidth / 2;
        // The surface ring sits 3 points in: past the 2-point ink ring, plus half of its own pen.
        p.drawEllipse(r.adjusted(in, in, -in, -in));
    }
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, r.height() / 2);
}

// --- IconCell ---

IconCell::IconCell(const QString &symbol, QWidget *parent) : QAbstractButton(parent), m_symbol(symbol)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(symbol);
    setToolTip(symbol.toHtmlEscaped());
    setFixedSize(cellSide, cellSide);
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

void IconCell::setTone(Tone tone)
{
    // The tone changes colours only while the cell is checked; an unchecked cell still repaints
    // but looks the same.
    m_tone = tone;
    update();
}

QSize IconCell::sizeHint() const
{
    return QSize(cellSide, cellSide);
}

void IconCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool chosen = isChecked();
    // A checked cell uses the tone's deep colour for symbol and border on the tone's tint; an
    // unchecked one uses muted text on the background with a strong hairline.
    const QColor symbol = chosen ? tone::deep(m_tone).color() : Theme::textMuted().color();
    const QColor fill = chosen ? tone::tint(m_tone).color() : Theme::background().color();
    const QColor border = chosen ? tone::deep(m_tone).color() : Theme::hairlineStrong().color();
    p.fillPath(Theme::roundedRect(r, Theme::Radius::small), fill);
    Theme::strokeInside(p, r, Theme::Radius::small, border);
    const qreal side = cellGlyphPoints * Theme::iconScale;
    Icons::paint(p, m_symbol, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                 cellGlyphPoints, symbol);
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, Theme::Radius::small);
}

void ExampleChip::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click the chip; every other key keeps the base button's behaviour.
    if (!pressedByReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

void PanelHeaderButton::keyPressEvent(QKeyEvent *event)
{
    if (!pressedByReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

void ToneSwatch::keyPressEvent(QKeyEvent *event)
{
    if (!pressedByReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

void IconCell::keyPressEvent(QKeyEvent *event)
{
    if (!pressedByReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}
