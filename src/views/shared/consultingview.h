#pragma once

#include "model/tone.h"
#include "views/shared/consultingsteps.h"
#include "views/shared/theme.h"
#include "views/shared/thoughtlines.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class SlideFadeEffect;
class Eyebrow;
class QLabel;
class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

// The waiting panel that fills a page while the language model works: a
// tile with the task's icon and a turning ring in the tone's colours, the
// title, and either a step text that advances on its own every 1.4 s (the
// last one stays) or, as soon as thought text streams in, that text in a
// few moving lines on a raised box. With an `onCancel` action it offers a
// Cancel button, also bound to Escape.
//
// The screens pass the stylist service's live thought and its reasoning
// flag through setThought(); the panel calls no service. Steps run on
// Clock::current() while the panel is on screen: its own timer calls
// tick(); tests with a ManualClock call it themselves.
class ConsultingView : public QWidget
{
    Q_OBJECT
public:
    // Geometry of the panel, in points.
    static constexpr int stackSpacing = Theme::Space::lPlus;
    static constexpr int textSpacing = Theme::Space::sPlus;
    static constexpr int tileSize = 72;
    static constexpr qreal tileRadius = Theme::Radius::large;
    static constexpr int ringSize = 80;
    static constexpr qreal ringRadius = 30;
    static constexpr qreal ringWidth = 2;
    static constexpr qreal ringShare = 0.75;
    static constexpr int ringTurnMs = 900;
    static constexpr qreal iconPoints = 28;
    static constexpr Theme::TextStyle titleStyle = Theme::Text::headline;
    static constexpr Theme::TextStyle stepStyle = Theme::Text::body;
    static constexpr int boxMaxWidth = 760;
    static constexpr int boxPaddingX = Theme::Space::xl;
    static constexpr int boxPaddingY = Theme::Space::lPlus;
    static constexpr int boxInset = Theme::Space::xl;
    static constexpr int cancelGap = Theme::Space::xs;
    // Cancel is a large button.
    static constexpr qreal cancelPoints = Theme::Text::callout.points;
    static constexpr int thoughtRows = 4;
    static constexpr qreal thoughtPoints = Theme::Text::callout.points;
    static constexpr int thoughtMaxChars = 140;
    static constexpr int thoughtFadeMs = 200;

    ConsultingView(const QString &title, const QStringList &steps, Tone tone, const QString &icon,
                   const QString &thought = {}, bool thinking = false, std::function<void()> onCancel = {},
                   QWidget *parent = nullptr, qsizetype thoughtStart = 0);

    // The streamed thought text and whether it is reasoning (true) or the
    // answer being written (false). A long thought may come as its end
    // alone, `start` code units into the whole.
    void setThought(const QString &thought, bool thinking, qsizetype start = 0);
    QString thought() const { return m_thought; }
    bool thinking() const { return m_thinking; }

    // Moves the steps on to the one due now and re-arms the timer.
    void tick();

    int step() const { return m_steps.step(); }
    // The step text on show, or empty while the thought box stands in its place.
    QString stepText() const;
    bool isSpinning() const { return m_spin; }
    bool showsThought() const { return !m_thought.isEmpty(); }
    bool offersCancel() const { return static_cast<bool>(m_onCancel); }
    ThoughtLines *thoughtLines() const { return m_lines; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class IconTile;

    // The panel's blocks, top to bottom.
    QWidget *buildIconSlot();
    QWidget *buildTitle(const QString &title);
    QWidget *buildStepLabel();
    QWidget *buildThoughtBox(Tone tone);
    QWidget *buildCancel();
    void setUpMotion();
    void applyColours();
    void showStepText(bool animate);
    void enterThoughtBox();
    void leaveThoughtBox();
    void arm();

    QString m_title;
    QStringList m_stepTexts;
    Tone m_tone;
    QString m_thought;
    qsizetype m_thoughtStart = 0;
    bool m_thinking = false;
    std::function<void()> m_onCancel;

    ConsultingSteps m_steps;
    bool m_spin = false;
    QTimer m_timer;

    QWidget *m_iconSlot = nullptr;
    IconTile *m_tile = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_stepLabel = nullptr;
    SlideFadeEffect *m_stepFade = nullptr;
    QVariantAnimation m_stepAnimation;

    QWidget *m_boxHolder = nullptr;
    QHBoxLayout *m_boxHolderLayout = nullptr;
    QWidget *m_box = nullptr;
    QVBoxLayout *m_boxLayout = nullptr;
    Eyebrow *m_eyebrow = nullptr;
    QPointer<ThoughtLines> m_lines;
    SlideFadeEffect *m_boxFade = nullptr;
    QVariantAnimation m_boxAnimation;

    QAbstractButton *m_cancel = nullptr;
};
