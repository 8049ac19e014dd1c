#pragma once

#include "views/lens/lenswizardstate.h"

#include <QWidget>

class GlassButton;
class QVBoxLayout;
class TextBlock;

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
