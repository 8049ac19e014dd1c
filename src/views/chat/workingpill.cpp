/*
 * Draws a glass pill holding a turning three-quarter arc and a status label. Once the thought is
 * non-empty, a raised panel below it holds a heading and the thought's lines. setThought is the
 * one entry point for new text: it makes the panel lazily, rebuilds the pill only when the label
 * changes, and calls place to position the panel's children. heightForWidth and sizeHint take the
 * panel height from the children's size hints. The turning animation runs only while the widget is
 * shown and motion is not reduced.
 */
#include "views/chat/workingpill.h"

#include "views/shared/eyebrow.h"
#include "views/shared/panel.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"

#include <QHash>
#include <QPainter>

namespace {

constexpr qreal markSide = 14;
constexpr qreal markLine = 2;
constexpr qreal pillPadAcross = Theme::Space::m;
constexpr qreal pillPadUpDown = Theme::Space::s;
constexpr qreal pillGap = Theme::Space::sPlus;
constexpr int gap = Theme::Space::s;
constexpr int panelPadAcross = Theme::Space::lPlus;
constexpr int panelPadUpDown = Theme::Space::mPlus;
// One full turn of the mark takes 900 ms; a loop count of -1 repeats it until hideEvent stops it.
constexpr int turnMs = 900;
constexpr int thoughtRows = 3;
constexpr qreal thoughtPoints = Theme::Text::body.points;
constexpr int thoughtChars = 140;

} // namespace

WorkingPill::WorkingPill(const QString &thought, bool reasoning, QWidget *parent, qsizetype start)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("workingPill"));
    setAccessibleName(QStringLiteral("Working"));
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(turnMs);
    m_turn.setLoopCount(-1);
    // Each animation step repaints only the pill's rectangle, not the panel below it.
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(pillRect().toAlignedRect()); });
    setThought(thought, reasoning, start);
}

// The pill's few labels, laid out once per font: a pill is made for every
// turn. Kept for the whole run and never destroyed: laid-out text holds on
// to font engines the application frees as it quits.
QStaticText WorkingPill::preparedLabel(const QString &label)
{
    static auto *prepared = new QHash<QString, QStaticText>;
    const QFont font = Theme::font(Theme::Text::body, QFont::DemiBold);
    // The key joins the label and the font's key with a newline, so the same label in a changed
    // font is laid out again rather than reused.
    const QString key = label + QLatin1Char('\n') + font.key();
    auto found = prepared->constFind(key);
    if (found == prepared->cend())
        found = prepared->insert(key, preparedPlainText(label, font));
    return *found;
}

QString WorkingPill::labelFor(const QString &thought, bool reasoning)
{
    // Writing… appears only when there is thought text and it is not reasoning. For example,
    // ("abc", false) gives Writing…, while ("", false) and ("abc", true) both give Thinking….
    return !thought.isEmpty() && !reasoning ? QStringLiteral("Writing…") : QStringLiteral("Thinking…");
}

QString WorkingPill::headingFor(bool reasoning)
{
    return reasoning ? QStringLiteral("Thinking") : QStringLiteral("Writing it up");
}

void WorkingPill::setThought(const QString &thought, bool reasoning, qsizetype start)
{
    // Panel presence and the label are captured before the fields change, so the later steps can
    // tell what actually changed.
    const bool hadPanel = hasPanel();
    const QString labelBefore = label();
    m_thought = thought;
    m_reasoning = reasoning;
    if (hasPanel() && !m_panel) {
        // Made when the first thought comes: most turns show the pill alone
        // until the answer itself arrives.
        auto *panel = new Panel(Theme::surface(), std::nullopt, Theme::Radius::card, this);
        panel->setRaised(true);
        m_panel = panel;
        m_panel->setObjectName(QStringLiteral("workingThought"));
        m_heading = new Eyebrow(QString(), Theme::peachDeep(), m_panel);
        m_lines = new ThoughtLines(QString(), thoughtRows, thoughtPoints, thoughtChars, m_panel);
    }
    if (m_panel) {
        // The lines take the text before they show: showing starts their reading pace.
        m_heading->setEyebrowText(headingFor(reasoning));
        m_lines->setText(thought, start);
        // When the thought turns empty again the panel is hidden but kept for later use.
        m_panel->setVisible(hasPanel());
    }
    // A growing thought changes only the lines, which repaint themselves;
    // Qt tells the accessibility layer of every description set, even the same.
    if (label() != labelBefore || m_pillRect.isEmpty()) {
        // An empty m_pillRect marks the first call, from the constructor, so the label is always
        // prepared and measured at least once.
        m_labelText = preparedLabel(label());
        m_pillRect = measurePill();
        setAccessibleDescription(accessibleText(label()));
        update();
    }
    // Only a change in panel presence changes which branch heightForWidth takes, so only then is
    // the layout told.
    if (hadPanel != hasPanel())
        updateGeometry();
    place();
}

QString WorkingPill::label() const
{
    return labelFor(m_thought, m_reasoning);
}

QString WorkingPill::panelHeading() const
{
    return hasPanel() ? headingFor(m_reasoning) : QString();
}

bool WorkingPill::hasPanel() const
{
    return !m_thought.isEmpty();
}

QRectF WorkingPill::pillRect() const
{
    return m_pillRect;
}

QRectF WorkingPill::measurePill() const
{
    const QFontMetricsF fm(Theme::font(Theme::Text::body, QFont::DemiBold));
    // Height is the taller of the text line and the 14-point mark, plus padding above and below;
    // width adds the padding, mark, gap and label. Both round up to whole pixels.
    const qreal height = qMax(fm.height(), markSide) + 2 * pillPadUpDown;
    // The prepared label knows its width: shaping it again would cost more than the rest of the pill.
    const qreal width = 2 * pillPadAcross + markSide + pillGap + m_labelText.size().width();
    return QRectF(0, 0, std::ceil(width), std::ceil(height));
}

QRect WorkingPill::panelRect(int width) const
{
    // The panel starts one gap below the pill, and its height sums padding, heading, gap and
    // lines. It reads m_heading and m_lines, so callers reach it only while hasPanel is true.
    const int top = int(pillRect().height()) + gap;
    const int height =
        2 * panelPadUpDown + m_heading->sizeHint().height() + gap + m_lines->sizeHint().height();
    return QRect(0, top, width, height);
}

int WorkingPill::heightForWidth(int width) const
{
    if (!hasPanel())
        return int(pillRect().height());
    // A QRect's bottom() is top + height - 1, so adding 1 gives the full height.
    return panelRect(width).bottom() + 1;
}

QSize WorkingPill::sizeHint() const
{
    // The panel height is figured for at least 400 wide, even before the widget has that width.
    return QSize(int(pillRect().width()), heightForWidth(qMax(width(), 400)));
}

void WorkingPill::place()
{
    // With no thought, a panel made earlier is hidden and keeps its old geometry.
    if (!hasPanel())
        return;
    const QRect panel = panelRect(width());
    m_panel->setGeometry(panel);
    // The inner width never goes below zero when the panel is narrower than its side padding.
    const int inner = qMax(0, panel.width() - 2 * panelPadAcross);
    const int headingHeight = m_heading->sizeHint().height();
    m_heading->setGeometry(panelPadAcross, panelPadUpDown, inner, headingHeight);
    m_lines->setGeometry(panelPadAcross, panelPadUpDown + headingHeight + gap, inner,
                         m_lines->sizeHint().height());
}

void WorkingPill::resizeEvent(QResizeEvent *)
{
    place();
}

void WorkingPill::showEvent(QShowEvent *)
{
    // Under reduced motion the animation never starts, so the mark stands still.
    if (!Theme::reducedMotion())
        m_turn.start();
}

void WorkingPill::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

void WorkingPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    Theme::paintGlass(p, pill, pill.height() / 2);

    const QRectF mark(pill.left() + pillPadAcross, pill.center().y() - markSide / 2, markSide, markSide);
    p.save();
    // Rotation is about the mark's centre: translate there, rotate by the animation's degrees,
    // then draw the arc around the origin.
    p.translate(mark.center());
    p.rotate(m_turn.currentValue().toReal());
    p.setPen(QPen(Theme::peachMark().color(), markLine, Qt::SolidLine, Qt::RoundCap));
    // Insetting by half the pen width keeps the stroke inside the 14-point square. drawArc counts
    // in sixteenths of a degree: this starts at twelve o'clock and sweeps 270 degrees clockwise.
    const QRectF arc(-markSide / 2 + markLine / 2, -markSide / 2 + markLine / 2, markSide - markLine,
                     markSide - markLine);
    // Three quarters of a circle.
    p.drawArc(arc, 90 * 16, -270 * 16);
    p.restore();

    p.setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    p.setPen(Theme::textSecondary().color());
    // The label starts one gap after the mark and is centred vertically by the prepared text's own
    // height.
    p.drawStaticText(
        QPointF(mark.right() + pillGap, pill.top() + (pill.height() - m_labelText.size().height()) / 2),
        m_labelText);
}
