#pragma once

#include "views/lens/lenswizardstate.h"

#include <QList>
#include <QWidget>

class Chip;
class ExampleChip;
class GlassButton;
class IconCell;
class LensGlyphTile;
class PanelHeaderButton;
class PromptEditor;
class QVBoxLayout;
class TWLineEdit;
class TextBlock;
class ToneSwatch;

// The lens wizard's step pages. Each shows the wizard's state and reports
// the user's actions; the sheet owns the state and moves between steps.
// Every page is a scrolling column above a footer that stays in sight.

// The three numbered markers above every step but the last.
class WizardStepHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int markerCount = 3;
    explicit WizardStepHeader(QWidget *parent = nullptr);
    void setPosition(int position);
    int position() const { return m_position; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_position = 0;
};

class DescribeStep : public QWidget
{
    Q_OBJECT
public:
    explicit DescribeStep(LensWizardState &state, QWidget *parent = nullptr);
    // Shows the state: the text (when it differs), the panel, Analyze.
    void sync();
    PromptEditor *editor() const { return m_editor; }

Q_SIGNALS:
    void analyzeRequested();

private:
    QWidget *buildFieldsPanel(QWidget *parent);

    LensWizardState &m_state;
    PromptEditor *m_editor = nullptr;
    PanelHeaderButton *m_fieldsHeader = nullptr;
    QWidget *m_fieldsBody = nullptr;
    GlassButton *m_analyze = nullptr;
};

class ReviewStep : public QWidget
{
    Q_OBJECT
public:
    // At most this much of a description is shown back; the rest is cut
    // with an ellipsis (the stored prompt keeps all of it).
    static constexpr int shownPromptChars = 4000;
    static constexpr int shownPromptLines = 12;

    explicit ReviewStep(LensWizardState &state, QWidget *parent = nullptr);
    // Lays the reading out afresh.
    void sync();
    GlassButton *looksGoodButton() const { return m_looksGood; }

Q_SIGNALS:
    void reviseRequested();
    void looksGoodRequested();

private:
    LensWizardState &m_state;
    TextBlock *m_prompt = nullptr;
    GlassButton *m_looksGood = nullptr;
    QWidget *m_reading = nullptr;
    QVBoxLayout *m_readingColumn = nullptr;
};

class NameStep : public QWidget
{
    Q_OBJECT
public:
    explicit NameStep(LensWizardState &state, QWidget *parent = nullptr);
    // Shows the state: field texts (when they differ), tone, icon, preview, Save.
    void sync();
    void showSaveFailure(bool failed);
    TWLineEdit *nameField() const { return m_name; }

Q_SIGNALS:
    void saveRequested();

private:
    void refreshLook();

    LensWizardState &m_state;
    LensGlyphTile *m_tile = nullptr;
    TextBlock *m_previewName = nullptr;
    TextBlock *m_previewTagline = nullptr;
    TWLineEdit *m_name = nullptr;
    TWLineEdit *m_tagline = nullptr;
    QList<ToneSwatch *> m_swatches;
    QList<IconCell *> m_icons;
    TextBlock *m_failure = nullptr;
    GlassButton *m_save = nullptr;
};

class DoneStep : public QWidget
{
    Q_OBJECT
public:
    explicit DoneStep(LensWizardState &state, QWidget *parent = nullptr);
    void sync();
    GlassButton *tryItButton() const { return m_tryIt; }

Q_SIGNALS:
    void finishRequested(bool open);

private:
    LensWizardState &m_state;
    LensGlyphTile *m_tile = nullptr;
    TextBlock *m_title = nullptr;
    GlassButton *m_tryIt = nullptr;
};
