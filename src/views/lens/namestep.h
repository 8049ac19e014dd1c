/*
 * Declares the name step widget. It edits a LensWizardState it does not own, through a reference,
 * and reports a Save click through saveRequested. The state must outlive the widget.
 */
#pragma once

#include "views/lens/lenswizardstate.h"

#include <QList>
#include <QWidget>

class GlassButton;
class IconCell;
class LensGlyphTile;
class QBoxLayout;
class TWLineEdit;
class TextBlock;
class ToneSwatch;

class NameStep : public QWidget
{
    Q_OBJECT
public:
    explicit NameStep(LensWizardState &state, QWidget *parent = nullptr);
    // Shows the state: field texts (when they differ), tone, icon, preview, Save.
    void sync();
    // True shows the save error line; false clears it.
    void showSaveFailure(bool failed);
    TWLineEdit *nameField() const { return m_name; }

Q_SIGNALS:
    void saveRequested();

private:
    QWidget *buildPreview(QWidget *content);
    TWLineEdit *buildNameField(QWidget *content);
    TWLineEdit *buildTaglineField(QWidget *content);
    QWidget *buildTones(QWidget *content);
    QWidget *buildIcons(QWidget *content);
    void buildFooter(QBoxLayout *footer);
    void refreshLook();

    // A reference, not a copy, so the sheet sees edits made here in the same state object.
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
