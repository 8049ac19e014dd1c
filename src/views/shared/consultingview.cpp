/*
 * Builds the waiting panel as a centred column: the icon slot, the title, then the step label and
 * the hidden thought box in one text stack, then an optional Cancel, with stretches above and
 * below. The step timer is single-shot: showEvent() starts ConsultingSteps and arms the timer,
 * each tick() advances and re-arms it, and hideEvent() stops both. setThought() swaps the step
 * label for the thought box when text first arrives, and back again when the text empties,
 * building a new ThoughtLines each time. Fades run through SlideFadeEffects that stay disabled
 * except while their animation plays, and none starts under reduced motion.
 */
#include "views/shared/consultingview.h"

#include "base/clock.h"
#include "views/shared/eyebrow.h"
#include "views/shared/icontile.h"
#include "views/shared/panel.h"
#include "views/shared/plaintext.h"
#include "views/shared/slidefadeeffect.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/tonecolours.h"
#include "views/shared/twbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The box rises this far as it fades in.
constexpr qreal boxRise = Theme::Space::m;

// A cubic Bézier from (0,0) to (1,1) with control points (0,0) and (0.58,1), so the motion starts
// fast and settles slowly.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// Sets both the WindowText and Text roles so the colour holds whichever role the widget paints
// with.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

ConsultingView::ConsultingView(const QString &title, const QStringList &steps, Tone tone, const QString &icon,
                               const QString &thought, bool thinking, std::function<void()> onCancel,
                               QWidget *parent, qsizetype thoughtStart)
    : QWidget(parent), m_title(title), m_stepTexts(steps), m_tone(tone), m_onCancel(std::move(onCancel)),
      m_steps(static_cast<int>(steps.size()))
{
    setObjectName(QStringLiteral("consultingView"));
    setAccessibleName(accessibleText(title));

    // Single-shot and re-armed by arm() after each tick, so each wait aims at the next step's due
    // time rather than running on a fixed period.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ConsultingView::tick);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(stackSpacing);
    column->addStretch(1);
    column->addWidget(buildIconSlot(), 0, Qt::AlignHCenter);
    // The tile is a child of the view but is not added to any layout; eventFilter() keeps it
    // centred over m_iconSlot and dereferences it.
    m_tile = new IconTile(tone, icon, this);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    texts->addWidget(buildTitle(title));
    texts->addWidget(buildStepLabel());
    texts->addWidget(buildThoughtBox(tone));
    column->addLayout(texts);

    if (m_onCancel) {
        column->addSpacing(cancelGap);
        column->addWidget(buildCancel(), 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    setUpMotion();

    applyColours();
    connect(&Theme::instance(), &Theme::changed, this, &ConsultingView::applyColours);

    // m_thought is still empty here, so a non-empty thought enters the box without a fade, since
    // the view is not yet visible; otherwise the first step text shows at once.
    setThought(thought, thinking, thoughtStart);
    if (m_thought.isEmpty())
        showStepText(false);
}

// The layout holds the ring's 80-point frame; the tile is drawn over it
// a little larger, so the turning ring's corners are never cut off.
QWidget *ConsultingView::buildIconSlot()
{
    m_iconSlot = new QWidget(this);
    m_iconSlot->setObjectName(QStringLiteral("consultingIconSlot"));
    m_iconSlot->setFixedSize(ringSize, ringSize);
    m_iconSlot->installEventFilter(this);
    return m_iconSlot;
}

QWidget *ConsultingView::buildTitle(const QString &title)
{
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setObjectName(QStringLiteral("consultingTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(Theme::font(titleStyle));
    return m_titleLabel;
}

QWidget *ConsultingView::buildStepLabel()
{
    m_stepLabel = new QLabel(this);
    m_stepLabel->setObjectName(QStringLiteral("consultingStep"));
    m_stepLabel->setTextFormat(Qt::PlainText);
    m_stepLabel->setAlignment(Qt::AlignHCenter);
    m_stepLabel->setWordWrap(true);
    m_stepLabel->setFont(Theme::font(stepStyle));
    m_stepFade = new SlideFadeEffect(m_stepLabel);
    // Disabled until a fade starts, so at rest the label paints without the effect.
    m_stepFade->setEnabled(false);
    m_stepLabel->setGraphicsEffect(m_stepFade);
    return m_stepLabel;
}

// The thought box: at most 760 points wide, centred, 24 points in from
// the panel's sides.
QWidget *ConsultingView::buildThoughtBox(Tone tone)
{
    m_boxHolder = new QWidget(this);
    m_boxHolder->setObjectName(QStringLiteral("consultingThoughtHolder"));
    m_boxHolderLayout = new QHBoxLayout(m_boxHolder);
    m_boxHolderLayout->setContentsMargins(boxInset, 0, boxInset, 0);
    m_boxHolderLayout->addStretch(1);
    // The raised card the thought lines stand on.
    auto *box = new Panel(Theme::surface(), std::nullopt, Theme::Radius::card, m_boxHolder);
    box->setRaised(true);
    m_box = box;
    m_box->setObjectName(QStringLiteral("consultingThoughtBox"));
    m_box->setMaximumWidth(boxMaxWidth);
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(boxPaddingX, boxPaddingY, boxPaddingX, boxPaddingY);
    m_boxLayout->setSpacing(textSpacing);
    m_eyebrow = new Eyebrow(QString(), tone::deep(tone), m_box);
    m_eyebrow->setObjectName(QStringLiteral("consultingEyebrow"));
    m_boxLayout->addWidget(m_eyebrow);
    // A stretch of 1000 against the two side stretches of 1 lets the box take almost all the spare
    // width up to boxMaxWidth; past that width the side stretches share the rest and centre it.
    m_boxHolderLayout->addWidget(m_box, 1000);
    m_boxHolderLayout->addStretch(1);
    m_boxFade = new SlideFadeEffect(m_box);
    m_boxFade->setEnabled(false);
    m_box->setGraphicsEffect(m_boxFade);
    // Stays hidden until setThought() brings text and enterThoughtBox() shows it.
    m_boxHolder->hide();
    return m_boxHolder;
}

// Cancel, also bound to Escape.
QWidget *ConsultingView::buildCancel()
{
    auto *cancel = new TWButton(tr("Cancel"), TWButtonVariant::Secondary, cancelPoints, false, this);
    cancel->setObjectName(QStringLiteral("consultingCancel"));
    cancel->setAccessibleName(tr("Cancel"));
    m_cancel = cancel;
    // buildCancel() runs only when m_onCancel is set, so both connections call a valid action.
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_onCancel(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("consultingEscape"));
    // Escape fires anywhere in the window, not only when the panel has focus.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_onCancel(); });
    return cancel;
}

// The step text's fade, and the thought box's fade and rise.
void ConsultingView::setUpMotion()
{
    // The step fade's duration and easing are set in showStepText() from the theme's motion each
    // time the fade plays.
    m_stepAnimation.setStartValue(0.0);
    m_stepAnimation.setEndValue(1.0);
    connect(&m_stepAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_stepFade->setOpacity(value.toReal()); });
    connect(&m_stepAnimation, &QVariantAnimation::finished, this, [this] { m_stepFade->setEnabled(false); });

    m_boxAnimation.setStartValue(0.0);
    m_boxAnimation.setEndValue(1.0);
    m_boxAnimation.setDuration(thoughtFadeMs);
    m_boxAnimation.setEasingCurve(easeOut());
    connect(&m_boxAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        auto *effect = m_boxFade;
        effect->setOpacity(value.toReal());
        // The offset shrinks from boxRise to zero as opacity goes from 0 to 1: at 0.5 the box is
        // half faded in and sits boxRise / 2 below its place.
        effect->setOffset(QPointF(0, (1.0 - value.toReal()) * boxRise));
    });
    // Disabling the effect when the fade is done lets the box paint directly again.
    connect(&m_boxAnimation, &QVariantAnimation::finished, this, [this] { m_boxFade->setEnabled(false); });
}

bool ConsultingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_iconSlot && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The tile is moved by half the size difference on each side: a tile 8 points wider and
        // taller than the 80-point slot moves 4 points up and left, so it stays centred on the
        // slot.
        const QSize overflow = (m_tile->size() - m_iconSlot->size()) / 2;
        m_tile->move(m_iconSlot->pos() - QPoint(overflow.width(), overflow.height()));
    }
    return QWidget::eventFilter(watched, event);
}

// Runs at construction and on every Theme::changed; the tile and the box are only repainted.
void ConsultingView::applyColours()
{
    setTextColor(m_titleLabel, Theme::text());
    setTextColor(m_stepLabel, Theme::textMuted());
    m_tile->update();
    m_box->update();
}

void ConsultingView::setThought(const QString &thought, bool thinking, qsizetype start)
{
    m_thinking = thinking;
    m_eyebrow->setEyebrowText(thinking ? tr("Thinking") : tr("Writing it up"));
    // This is read before m_thought is overwritten. The branches below cover empty to text and
    // text to empty; otherwise, when m_lines exists, the lines take the new text.
    const bool had = !m_thought.isEmpty();
    m_thought = thought;
    m_thoughtStart = start;
    if (!thought.isEmpty() && !had)
        enterThoughtBox();
    else if (thought.isEmpty() && had)
        leaveThoughtBox();
    else if (m_lines)
        m_lines->setText(thought, start);
}

void ConsultingView::enterThoughtBox()
{
    // A fresh column for every appearance of the box: lines from an earlier
    // stream never come back.
    m_lines = new ThoughtLines(m_thought, thoughtRows, thoughtPoints, thoughtMaxChars, m_box, m_thoughtStart);
    m_boxLayout->addWidget(m_lines);
    m_stepLabel->hide();
    m_boxHolder->show();
    // Calling stop() before start() restarts the fade from 0 if it was still running.
    if (!Theme::reducedMotion() && isVisible()) {
        m_boxFade->setEnabled(true);
        m_boxAnimation.stop();
        m_boxAnimation.start();
    }
}

void ConsultingView::leaveThoughtBox()
{
    m_boxAnimation.stop();
    m_boxFade->setEnabled(false);
    m_boxHolder->hide();
    // m_lines is a QPointer, so it reads null after the delete, and setThought() leaves the lines
    // alone until the box returns.
    delete m_lines;
    // The step kept advancing while the box showed, so this shows the current step, faded in only
    // if the panel is on screen.
    showStepText(isVisible());
}

QString ConsultingView::stepText() const
{
    return showsThought() ? QString() : consultingStepText(m_stepTexts, m_steps.step());
}

void ConsultingView::showStepText(bool animate)
{
    const QString text = consultingStepText(m_stepTexts, m_steps.step());
    m_stepLabel->setText(text);
    m_stepLabel->setAccessibleName(accessibleText(text));
    // The label stays hidden while a thought is showing, or when the list has no texts.
    m_stepLabel->setVisible(!text.isEmpty() && m_thought.isEmpty());
    if (animate && !Theme::reducedMotion()) {
        const Theme::Motion motion = Theme::motion();
        m_stepAnimation.stop();
        m_stepAnimation.setDuration(motion.durationMs);
        m_stepAnimation.setEasingCurve(QEasingCurve::InOutQuad);
        m_stepFade->setEnabled(true);
        m_stepAnimation.start();
    }
}

void ConsultingView::tick()
{
    // The step index advances even while the thought box is up; only the label update waits.
    if (m_steps.advance(Clock::current().monotonicMs()) && m_thought.isEmpty())
        showStepText(true);
    arm();
}

void ConsultingView::arm()
{
    const std::optional<qint64> due = m_steps.nextChangeMs();
    if (!due) {
        m_timer.stop();
        return;
    }
    // The wait is clamped to 1..1400 ms: a due time already past fires after 1 ms, and a wait is
    // never longer than one interval. Example: started at 0, step 0, now 500, so due is 1400 and
    // the wait is 900.
    const qint64 wait = *due - Clock::current().monotonicMs();
    m_timer.start(static_cast<int>(std::clamp<qint64>(wait, 1, ConsultingSteps::intervalMs)));
}

void ConsultingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Window-system shows and shows while already running keep the current step; only a
    // non-spontaneous show while stopped restarts from the first step.
    if (event->spontaneous() || m_steps.isRunning())
        return;
    // On screen: from the first step, with the ring turning.
    m_steps.start(Clock::current().monotonicMs());
    m_spin = true;
    m_tile->setSpinning(true);
    if (m_thought.isEmpty())
        showStepText(false);
    arm();
}

void ConsultingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide, such as minimising the window, leaves the steps and the ring running.
    if (event->spontaneous())
        return;
    m_steps.stop();
    m_timer.stop();
    m_spin = false;
    m_tile->setSpinning(false);
}
