/*
 * The done step's interface: it shows the finished lens from the shared state and reports which of
 * its two closing buttons was pressed.
 */
#pragma once

#include "views/lens/lenswizardstate.h"

#include <QWidget>

class GlassButton;
class LensGlyphTile;
class TextBlock;

class DoneStep : public QWidget
{
    Q_OBJECT
public:
    explicit DoneStep(LensWizardState &state, QWidget *parent = nullptr);
    void sync();
    GlassButton *tryItButton() const { return m_tryIt; }

Q_SIGNALS:
    /* open is true for "Try it now" and false for "Back to lenses". */
    void finishRequested(bool open);

private:
    LensWizardState &m_state;
    LensGlyphTile *m_tile = nullptr;
    TextBlock *m_title = nullptr;
    GlassButton *m_tryIt = nullptr;
};
