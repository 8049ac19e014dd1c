#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class TextBlock;
class TWButton;

// What a page shows when it has nothing to list: the thread mark, a serif
// title, a muted message (at most 360 points wide) and, only when both a
// label and an action are given, a button that runs the action. It fills
// the space it is given and stays centred in it.
class EmptyState : public QWidget
{
    Q_OBJECT
public:
    EmptyState(const QString &title, const QString &message,
               std::optional<QString> actionLabel = std::nullopt, std::function<void()> action = {},
               QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    // The action button, or null when there is none.
    TWButton *actionButton() const { return m_button; }

private:
    TextBlock *m_title;
    TextBlock *m_message;
    TWButton *m_button = nullptr;
};
