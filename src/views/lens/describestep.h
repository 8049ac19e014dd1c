/*
 * The describe step's interface: it reads and writes the wizard state it is given, and reports
 * through one signal that the user wants the description analysed.
 */
#pragma once

#include "views/lens/lenswizardstate.h"

#include <QWidget>

class GlassButton;
class PanelHeaderButton;
class PromptEditor;

class DescribeStep : public QWidget
{
    Q_OBJECT
public:
    explicit DescribeStep(LensWizardState &state, QWidget *parent = nullptr);
    // Shows the state: the text (when it differs), the panel, Analyze.
    void sync();
    PromptEditor *editor() const { return m_editor; }

Q_SIGNALS:
    // Emitted by a click on Analyze, which is enabled only when the state can be analysed, or by
    // Ctrl+Return after the same check.
    void analyzeRequested();

private:
    QWidget *buildFieldsPanel(QWidget *parent);

    // The state belongs to the caller and must outlive the step.
    LensWizardState &m_state;
    PromptEditor *m_editor = nullptr;
    PanelHeaderButton *m_fieldsHeader = nullptr;
    QWidget *m_fieldsBody = nullptr;
    GlassButton *m_analyze = nullptr;
};
