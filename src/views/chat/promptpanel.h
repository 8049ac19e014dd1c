#pragma once

#include "views/shared/focusrule.h"
#include "views/shared/twtextedit.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

class ModelSettings;
class TextBlock;

// The chat's instructions: the user's own text, or the built-in persona
// while none is stored. Every keystroke is stored at once; Reset forgets
// the user's text. It opens on the editor, never on Reset, which Space
// would press.
class PromptPanel : public QWidget, public FocusScope
{
    Q_OBJECT
public:
    PromptPanel(ModelSettings &settings, const QString &persona, QWidget *parent = nullptr);
    QWidget *openingControl() const override { return m_editor; }
    TWTextEdit *editor() const { return m_editor; }
    QAbstractButton *resetButton() const { return m_reset; }
    TextBlock *statusLine() const { return m_status; }

private:
    void showStored();
    ModelSettings &m_settings;
    QString m_persona;
    TWTextEdit *m_editor;
    QAbstractButton *m_reset;
    TextBlock *m_status;
    bool m_writing = false;
};
