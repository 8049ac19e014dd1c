#pragma once

#include "views/shared/twtextedit.h"

// The describe step's editor, drawn on the box around it, with its
// placeholder over the top-leading corner while it holds no character.
// Return makes a line break (the describe step gives Ctrl+Return its
// action).
class PromptEditor : public TWTextEdit
{
    Q_OBJECT
public:
    PromptEditor(const QString &placeholder, QWidget *parent = nullptr);
    QString placeholder() const { return m_placeholder; }
    bool showsPlaceholder() const { return document()->isEmpty(); }

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QString m_placeholder;
};
