#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>

class ModelSettings;
class TextBlock;

// A panel that opens under a toolbar button and closes on a click outside
// or Escape: the theme's surface to its edges, with a hairline.
class ChatPopover : public QFrame
{
    Q_OBJECT
public:
    ChatPopover(QWidget *content, int width, QWidget *parent);
    // Shows it under `anchor`, kept inside the anchor's window.
    void popUp(QWidget *anchor);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Tab and Shift+Tab go round the popover's controls; with no other one
    // to go to, the popover closes and its button takes the focus.
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<QWidget> m_anchor;
};

// A small on/off switch in the accent colour.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "What the chat can do": the nine abilities in plain words, with the
// Internet rows dimmed while Internet access is off, and a second switch for
// Internet access that stays usable while a reply is written.
class ToolsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ToolsPanel(ModelSettings &settings, QWidget *parent = nullptr);
    ToggleSwitch *internetToggle() const { return m_toggle; }

private:
    void sync();
    ModelSettings &m_settings;
    QList<QWidget *> m_rows;
    QList<TextBlock *> m_badges;
    ToggleSwitch *m_toggle;
};

// The chat's instructions: the user's own text, or the built-in persona
// while none is stored. Every keystroke is stored at once; Reset forgets
// the user's text.
class PromptPanel : public QWidget
{
    Q_OBJECT
public:
    PromptPanel(ModelSettings &settings, const QString &persona, QWidget *parent = nullptr);
    QPlainTextEdit *editor() const { return m_editor; }
    QAbstractButton *resetButton() const { return m_reset; }
    TextBlock *statusLine() const { return m_status; }

private:
    void showStored();
    ModelSettings &m_settings;
    QString m_persona;
    QPlainTextEdit *m_editor;
    QAbstractButton *m_reset;
    TextBlock *m_status;
    bool m_writing = false;
};
