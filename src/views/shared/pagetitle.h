#pragma once

#include <QWidget>
#include <optional>

class TextBlock;

// The large serif title of a page, with an optional muted subtitle under it
// (at most 640 points wide). Without a subtitle there is no row for one.
class PageTitle : public QWidget
{
    Q_OBJECT
public:
    explicit PageTitle(const QString &title, std::optional<QString> subtitle = std::nullopt,
                       QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    std::optional<QString> subtitle() const;
    void setSubtitle(std::optional<QString> subtitle);

private:
    TextBlock *m_title;
    TextBlock *m_subtitle = nullptr;
};
