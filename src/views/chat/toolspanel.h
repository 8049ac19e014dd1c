#pragma once

#include <QList>
#include <QWidget>

class ModelSettings;
class TextBlock;
class ToggleSwitch;

// "What the chat can do": the nine abilities in plain words, with the
// Internet rows dimmed while Internet access is off, and a second switch for
// Internet access that stays usable while a reply is written.
class ToolsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ToolsPanel(ModelSettings &settings, QWidget *parent = nullptr);

private:
    void sync();
    ModelSettings &m_settings;
    QList<QWidget *> m_rows;
    QList<TextBlock *> m_badges;
    ToggleSwitch *m_toggle;
};
