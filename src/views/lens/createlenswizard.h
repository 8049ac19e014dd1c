#pragma once

#include "model/lens.h"
#include "views/lens/lenswizardstate.h"
#include "views/shared/sheet.h"

#include <QPointer>
#include <QVariantAnimation>

class ConsultingView;
class DescribeStep;
class DoneStep;
class GlassButton;
class LensAnalysisJob;
class NameStep;
class PageHost;
class QStackedWidget;
class ReviewStep;
class WizardStepHeader;

// The sheet in which the user writes a lens of their own: describe it, let
// the app read it (the model when one is ready, else fixed keyword rules),
// review what it can and cannot do, name it, and save it as a custom lens.
//
//     host.openSheet(new CreateLensWizard(host));
//
// The sheet reports the saved lens once, just before it closes, through
// completed(); "Try it now" also pushes the new lens's page, set to run at
// once, through the host's navigator. Closing before a lens was saved
// reports nothing and stores nothing.
//
// Keys: Escape is the leading toolbar button (Back on review and name,
// Cancel elsewhere); Return takes the step's main action, except in the
// description, where it makes a line break and Ctrl+Return analyses. Each
// step hands the focus to its own first control as it shows (the
// description, "Looks good", the name, "Try it now"; the sheet itself while
// analysing), so the keys always reach the step on screen.
//
// The sheet wishes for one size on every step; the sheet layer cuts it to
// the window, and each step scrolls inside with its buttons in a footer.
class CreateLensWizard : public Sheet
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 620;
    static constexpr int sheetHeight = 700;

    explicit CreateLensWizard(PageHost &host, QWidget *parent = nullptr);
    ~CreateLensWizard() override;

    const LensWizardState &state() const { return m_state; }
    // The analysis under way, if any.
    LensAnalysisJob *analysisJob() const;
    ConsultingView *consultingView() const { return m_consulting; }

    // The actions behind the buttons and keys.
    void analyze();
    void revise();
    void looksGood();
    void saveLens();
    // Reports the saved lens (if any) with `open`, opens its page when asked,
    // and closes the sheet.
    void finish(bool open);
    // The leading toolbar button: back a step, or close.
    void toolbarAction();

    QSize sizeHint() const override { return QSize(sheetWidth, sheetHeight); }
    QSize minimumSizeHint() const override { return QSize(); }

Q_SIGNALS:
    void completed(const Lens &lens, bool open);

public:
    // Typing right after the sheet opens lands in the description; on
    // later steps, the control that takes the keys on the step on screen.
    QWidget *openingControl() const override;
    // Return: the step's forward button (Analyze, Looks good, Save, Try it).
    void defaultAction() override;

protected:
    // Escape: the toolbar button (back a step, or close).
    void cancel() override { toolbarAction(); }

public Q_SLOTS:
    void reject() override;

private:
    void showStep();
    void refreshThought();
    // The new step fades and rises into place.
    void animateIn(QWidget *page);

    PageHost &m_host;
    LensWizardState m_state;
    bool m_finished = false;
    QPointer<LensAnalysisJob> m_job;

    GlassButton *m_toolbarButton = nullptr;
    QWidget *m_toolbarBalance = nullptr;
    WizardStepHeader *m_header = nullptr;
    QStackedWidget *m_stack = nullptr;
    DescribeStep *m_describe = nullptr;
    QWidget *m_analyzing = nullptr;
    ConsultingView *m_consulting = nullptr;
    ReviewStep *m_review = nullptr;
    NameStep *m_name = nullptr;
    DoneStep *m_done = nullptr;
    QVariantAnimation m_stepMotion;
    QPointer<QWidget> m_enteringPage;
};
