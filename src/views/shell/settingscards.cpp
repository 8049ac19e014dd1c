/*
 * The widgets the settings page is built from, each painting itself by hand from theme colours,
 * fonts and spacing. The three selectable kinds (appearance card, backend card, preset row) share
 * SelectableCard's hover flag and fixed check state, and paintChoiceSurface draws their fill and
 * border the same way. Each sizeHint is measured from the same fonts and constants its paintEvent
 * lays out with, so the drawn content fits the hinted size. StatusRow puts a StatusIndicator, a
 * status text and a button in one line, and setStatus refreshes all three together. The
 * indicator's turning arc runs only while the state is Progress, the widget is visible and reduced
 * motion is off.
 */
#include "views/shell/settingscards.h"

#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"
#include "views/shell/appearancepreview.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// Used by both AppearanceCard::sizeHint and its paintEvent, so the measured row height matches the
// drawn label.
QFont cardLabelFont()
{
    return Theme::font(Theme::Text::body, QFont::Bold);
}

// Fill and border of a selectable card: accent tint and a strong accent line
// when selected, surface and hairline otherwise.
void paintChoiceSurface(QPainter &p, const QRectF &r, qreal radius, bool selected, qreal selectedBorder,
                        qreal selectedOpacity, bool hover)
{
    p.setPen(Qt::NoPen);
    QColor fill = selected ? Theme::accentTint().color() : Theme::surface().color();
    // Hover changes only an unselected card's fill; a selected card keeps its accent tint under
    // the pointer.
    if (hover && !selected)
        fill = Theme::inkTint().color();
    p.setBrush(fill);
    p.drawPath(Theme::roundedRect(r, radius));
    // The caller sets the selected border's width and accent opacity: the appearance card passes
    // 1.5 at full opacity, while the backend card and the preset row pass the hairline width at
    // 0.6.
    if (selected)
        Theme::strokeInside(p, r, radius, Theme::accent().at(selectedOpacity), selectedBorder);
    else
        Theme::strokeInside(p, r, radius, Theme::hairline());
}

} // namespace

SettingsCard::SettingsCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsCard"));
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One point kept free at the bottom for the soft shadow.
    Theme::paintRaisedSurface(p, QRectF(rect()).adjusted(0, 0, 0, -1), Theme::background().color(), radius);
}

// Checkable so the selection is exposed as the checked state. Qt::TabFocus lets the card take the
// focus by Tab but not by a click.
SelectableCard::SelectableCard(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void SelectableCard::setSelected(bool selected)
{
    // This is the only place the check state changes, since nextCheckState does nothing; update
    // repaints the surface and marks for the new state.
    setChecked(selected);
    update();
}

// Left empty so a click or Space emits clicked() without toggling the check; the page then calls
// setSelected on the card it picks.
void SelectableCard::nextCheckState()
{
    // The page owns the selection.
}

void SelectableCard::enterEvent(QEnterEvent *event)
{
    // Hover is tracked here for paintChoiceSurface; the base handler still runs afterwards.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SelectableCard::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- AppearanceCard ---------------------------------------------------------

namespace {
// The first gap separates the preview from the symbol-and-label row, and the row gap separates
// symbol, label and check mark. The symbol and check sizes are in points and are multiplied by
// Theme::iconScale wherever they are laid out.
constexpr qreal appearanceGap = Theme::Space::sPlus;
constexpr qreal appearanceRowGap = Theme::Space::s;
constexpr qreal appearanceSymbolPoints = 12;
constexpr qreal appearanceCheckPoints = 14;
constexpr qreal previewRadius = Theme::Radius::small;
} // namespace

AppearanceCard::AppearanceCard(AppAppearance mode, QWidget *parent) : SelectableCard(parent), m_mode(mode)
{
    const QString label = settingspage::appearanceLabel(mode);
    // A literal & is doubled so QAbstractButton does not take it as a mnemonic marker; the
    // accessible name keeps the plain label.
    setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AppearanceCard::sizeHint() const
{
    const QFontMetrics fm(cardLabelFont());
    // The row is as tall as the taller of the label font and the check mark. For example, with a
    // font 17 high and iconScale 1, row = max(17, 14) = 17, and the height is 2 * padding + 84 +
    // appearanceGap + 17, rounded up.
    const qreal row = qMax<qreal>(fm.height(), appearanceCheckPoints * Theme::iconScale);
    return QSize(160, qCeil(2 * padding + previewHeight + appearanceGap + row));
}

QSize AppearanceCard::minimumSizeHint() const
{
    // The card may narrow to 120 (the label elides) but never gets shorter than its hinted height.
    return QSize(120, sizeHint().height());
}

void AppearanceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool selected = isSelected();
    paintChoiceSurface(p, r, Theme::Radius::card, selected, 1.5, 1.0, m_hover);

    const QRectF inner = r.adjusted(padding, padding, -padding, -padding);
    const QRectF preview(inner.left(), inner.top(), inner.width(), previewHeight);
    p.save();
    // The preview's drawing is clipped to the rounded corners; save/restore limits the clip to the
    // preview, so the hairline and the row below draw unclipped.
    p.setClipPath(Theme::roundedRect(preview, previewRadius));
    AppearancePreview::paint(p, preview, m_mode);
    p.restore();
    Theme::strokeInside(p, preview, previewRadius, Theme::hairline());

    // The row takes the space from below the preview and its gap down to the inner bottom edge;
    // the symbol, label and check mark are centred on it vertically.
    const QRectF row(inner.left(), preview.bottom() + appearanceGap, inner.width(),
                     inner.bottom() - preview.bottom() - appearanceGap);
    const qreal symbolSide = appearanceSymbolPoints * Theme::iconScale;
    const QRectF symbol(row.left(), row.center().y() - symbolSide / 2, symbolSide, symbolSide);
    Icons::paint(p, settingspage::appearanceSymbol(m_mode), symbol, appearanceSymbolPoints,
                 selected ? Theme::accentDeep().color() : Theme::textMuted().color());
    const qreal checkSide = appearanceCheckPoints * Theme::iconScale;
    QRectF label(symbol.right() + appearanceRowGap, row.top(), 0, row.height());
    // A selected card gives up the check mark's width plus a gap on the right, so a long label
    // elides before the mark instead of running under it.
    label.setRight(row.right() - (selected ? checkSide + appearanceRowGap : 0));
    p.setFont(cardLabelFont());
    p.setPen(Theme::text().color());
    const QFontMetrics fm(p.font());
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(accessibleName(), Qt::ElideRight, int(label.width())));
    if (selected)
        Icons::paint(p, QStringLiteral("checkmark.circle.fill"),
                     QRectF(row.right() - checkSide, row.center().y() - checkSide / 2, checkSide, checkSide),
                     appearanceCheckPoints, Theme::accent().color());
    // The focus ring is painted last, over the surface and content, on the card's full rect.
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, Theme::Radius::card);
}

// --- BackendCard ------------------------------------------------------------

namespace {
constexpr qreal backendPadX = Theme::Space::mPlus;
constexpr qreal backendPadY = Theme::Space::m;
constexpr qreal backendGap = Theme::Space::m;
constexpr qreal backendLineGap = Theme::Space::xxs;
// The radio circle's side, the dot shown inside it when selected, and the circle's pen width.
constexpr qreal radioSide = 18;
constexpr qreal radioDot = 9;
constexpr qreal radioLine = 1.5;
constexpr qreal choiceRadius = Theme::Radius::control;

QFont backendTitleFont()
{
    return Theme::font(Theme::Text::callout, QFont::Bold);
}

QFont backendSubtitleFont()
{
    return Theme::font(Theme::Text::label, QFont::Normal);
}
} // namespace

BackendCard::BackendCard(StylistBackend backend, QWidget *parent)
    : SelectableCard(parent), m_backend(backend), m_text(settingspage::backendCard(backend))
{
    // Same ampersand doubling as the appearance card; the subtitle becomes the accessible
    // description.
    setText(QString(m_text.title).replace(QLatin1Char('&'), QLatin1String("&&")));
    setAccessibleName(m_text.title);
    setAccessibleDescription(m_text.subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BackendCard::sizeHint() const
{
    const QFontMetrics title(backendTitleFont());
    const QFontMetrics subtitle(backendSubtitleFont());
    // The text block is two lines with a small gap between them. For example, with a title 18
    // high, a subtitle 15 high and a gap of 2, the block is 35 high; that beats radioSide 18, so
    // the height is 2 * backendPadY + 35.
    const qreal text = title.height() + backendLineGap + subtitle.height();
    const int width =
        qMax(title.horizontalAdvance(m_text.title), subtitle.horizontalAdvance(m_text.subtitle));
    return QSize(qCeil(2 * backendPadX + radioSide + backendGap + width),
                 qCeil(2 * backendPadY + qMax(text, radioSide)));
}

QSize BackendCard::minimumSizeHint() const
{
    // The card may narrow to 200, below its natural text width; paintEvent then elides both lines.
    return QSize(200, sizeHint().height());
}

void BackendCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool selected = isSelected();
    paintChoiceSurface(p, r, choiceRadius, selected, Theme::hairlineWidth, 0.6, m_hover);

    const QRectF inner = r.adjusted(backendPadX, backendPadY, -backendPadX, -backendPadY);
    const QRectF radio(inner.left(), inner.center().y() - radioSide / 2, radioSide, radioSide);
    const qreal half = radioLine / 2;
    p.setPen(QPen(selected ? Theme::accent().color() : Theme::hairlineStrong().color(), radioLine));
    p.setBrush(Qt::NoBrush);
    // The circle is inset by half its pen width, because a stroke is centred on its path; this
    // keeps the 1.5-wide line inside the radioSide square.
    p.drawEllipse(radio.adjusted(half, half, -half, -half));
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent().color());
        // The dot is centred in the radio square: 9 wide inside 18, so it leaves 4.5 on each side.
        p.drawEllipse(
            QRectF(radio.center().x() - radioDot / 2, radio.center().y() - radioDot / 2, radioDot, radioDot));
    }

    const QFontMetrics title(backendTitleFont());
    const QFontMetrics subtitle(backendSubtitleFont());
    const qreal textHeight = title.height() + backendLineGap + subtitle.height();
    const qreal left = radio.right() + backendGap;
    const qreal width = inner.right() - left;
    // Both lines are centred together as one block on the inner rect. With an inner centre at 30
    // and a 35-high block, the title's top is at 12.5 and the subtitle's top is at 12.5 + 18 + 2 =
    // 32.5.
    qreal y = inner.center().y() - textHeight / 2;
    p.setFont(backendTitleFont());
    p.setPen(Theme::text().color());
    p.drawText(QRectF(left, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(m_text.title, Qt::ElideRight, int(width)));
    y += title.height() + backendLineGap;
    p.setFont(backendSubtitleFont());
    p.setPen(Theme::textMuted().color());
    p.drawText(QRectF(left, y, width, subtitle.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subtitle.elidedText(m_text.subtitle, Qt::ElideRight, int(width)));
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, choiceRadius);
}

// --- PresetRow --------------------------------------------------------------

namespace {
constexpr qreal presetPadX = Theme::Space::m;
constexpr qreal presetPadY = Theme::Space::s;
constexpr qreal presetGap = Theme::Space::sPlus;
constexpr qreal presetCheckPoints = 11;

QFont presetLabelFont()
{
    return Theme::font(Theme::Text::body, QFont::Bold);
}

QFont presetAddressFont()
{
    return Theme::font(Theme::Text::mono);
}
} // namespace

PresetRow::PresetRow(settingspage::AddressPreset preset, QWidget *parent)
    : SelectableCard(parent), m_preset(std::move(preset))
{
    setObjectName(QStringLiteral("addressPreset"));
    // The same ampersand doubling applies here. The accessible name joins the label and the
    // address, so both are heard.
    setText(QString(m_preset.label).replace(QLatin1Char('&'), QLatin1String("&&")));
    setAccessibleName(m_preset.label + QStringLiteral(", ") + m_preset.address);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PresetRow::sizeHint() const
{
    const QFontMetrics label(presetLabelFont());
    const QFontMetrics address(presetAddressFont());
    const qreal check = presetCheckPoints * Theme::iconScale;
    // The width always counts both gaps and the check mark, selected or not, so the row keeps its
    // size when the mark appears or goes.
    const int width = label.horizontalAdvance(m_preset.label) + address.horizontalAdvance(m_preset.address);
    return QSize(qCeil(2 * presetPadX + width + 2 * presetGap + check),
                 qCeil(2 * presetPadY + qMax<qreal>(label.height(), address.height())));
}

void PresetRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool current = isSelected();
    paintChoiceSurface(p, r, choiceRadius, current, Theme::hairlineWidth, 0.6, m_hover);

    const QRectF inner = r.adjusted(presetPadX, presetPadY, -presetPadX, -presetPadY);
    p.setFont(presetLabelFont());
    p.setPen(Theme::text().color());
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_preset.label);

    // When the row is current, the check mark takes the trailing edge and the address ends
    // presetGap to its left; otherwise the address ends at the inner edge.
    qreal right = inner.right();
    if (current) {
        const qreal check = presetCheckPoints * Theme::iconScale;
        const QRectF mark(right - check, inner.center().y() - check / 2, check, check);
        Icons::paint(p, QStringLiteral("checkmark"), mark, presetCheckPoints, Theme::accent().color());
        right = mark.left() - presetGap;
    }
    p.setFont(presetAddressFont());
    p.setPen(Theme::textMuted().color());
    p.drawText(QRectF(inner.left(), inner.top(), right - inner.left(), inner.height()),
               Qt::AlignRight | Qt::AlignVCenter, m_preset.address);
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, choiceRadius);
}

// --- StatusIndicator ----------------------------------------------------------

StatusIndicator::StatusIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusIndicator"));
    // The widget is a fixed square whose side is the spinner size (16 × 16); the dot is drawn
    // centred inside it.
    setFixedSize(qCeil(spinner), qCeil(spinner));
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(900);
    // The angle goes from 0 to 360 in 900 ms, and a loop count of -1 repeats it until stopped;
    // each new value repaints.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void StatusIndicator::setIndicator(settingspage::Indicator indicator)
{
    // An unchanged indicator returns early, so the accessible name and the animation are left as
    // they are.
    if (m_indicator == indicator)
        return;
    m_indicator = indicator;
    switch (indicator) {
    case settingspage::Indicator::Progress:
        setAccessibleName(tr("Checking"));
        break;
    case settingspage::Indicator::Ready:
        setAccessibleName(tr("Ready"));
        break;
    case settingspage::Indicator::Attention:
        setAccessibleName(tr("Not ready"));
        break;
    }
    // Progress may start the turn, and any other state stops it.
    syncTurning();
    update();
}

void StatusIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The turn can only start once the widget is visible, so showing re-checks it; hideEvent stops
    // it so a hidden indicator does not keep repainting.
    syncTurning();
}

void StatusIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void StatusIndicator::syncTurning()
{
    const bool turn =
        m_indicator == settingspage::Indicator::Progress && isVisible() && !Theme::reducedMotion();
    // start() runs only when the turn is not already running. With reduced motion on, Progress
    // still draws its ring and arc, standing still.
    if (turn && m_turn.state() != QAbstractAnimation::Running)
        m_turn.start();
    else if (!turn)
        m_turn.stop();
}

void StatusIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_indicator == settingspage::Indicator::Progress) {
        // The ring is inset by 2 for the 2-wide pen, so a 16 × 16 widget gives a 12 × 12 ring at
        // (2, 2).
        const QRectF ring = r.adjusted(2, 2, -2, -2);
        p.setPen(QPen(Theme::hairlineStrong().color(), 2));
        p.drawEllipse(ring);
        p.setPen(QPen(Theme::textMuted().color(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree and run counter-clockwise from three
        // o'clock. Negating the value turns the arc clockwise, and +90 starts it at twelve
        // o'clock. For example, at value 90 the start is -1440 + 1440 = 0, so the 100° arc runs
        // clockwise from three o'clock.
        const int start = int(-m_turn.currentValue().toReal() * 16);
        p.drawArc(ring, start + 90 * 16, -100 * 16);
        return;
    }
    p.setPen(Qt::NoPen);
    // Ready gets the sage dot; Attention, the only other state reaching here, gets honey. In a 16
    // square, the 9-wide dot sits at (3.5, 3.5).
    p.setBrush(m_indicator == settingspage::Indicator::Ready ? Theme::sageMark().color()
                                                             : Theme::honeyMark().color());
    p.drawEllipse(QRectF(r.center().x() - dot / 2, r.center().y() - dot / 2, dot, dot));
}

// --- StatusRow ----------------------------------------------------------------

StatusRow::StatusRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Space::sPlus);
    m_indicator = new StatusIndicator(this);
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    m_text =
        new TextBlock(QString(), Theme::font(Theme::Text::callout, QFont::DemiBold), Theme::text(), this);
    m_text->setObjectName(QStringLiteral("statusText"));
    // A long server error is cut after two lines.
    m_text->setMaximumLines(2);
    // The text takes all spare width (stretch 1); the indicator and button keep their own sizes.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addSpacing(Theme::Space::s);
    // The button starts with the local backend's title until setStatus gives the real backend.
    m_button = new TWButton(settingspage::statusButtonTitle(StylistBackend::Local),
                            TWButtonVariant::Secondary, 12.5, false, this);
    m_button->setObjectName(QStringLiteral("statusButton"));
    connect(m_button, &QAbstractButton::clicked, this, &StatusRow::buttonClicked);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
}

void StatusRow::setStatus(const ModelState &state, bool testing, StylistBackend backend)
{
    m_indicator->setIndicator(settingspage::indicator(state, testing));
    m_text->setText(state.statusText());
    const QString title = settingspage::statusButtonTitle(backend);
    m_button->setLabel(title);
    m_button->setAccessibleName(title);
    // Disabling the button while testing keeps a second check from starting until the running one
    // ends.
    m_button->setEnabled(!testing);
}
