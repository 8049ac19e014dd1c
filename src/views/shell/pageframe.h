#pragma once

#include <QPointer>
#include <QWidget>

class BackButton;
class PageHeaderLine;
class QHBoxLayout;
class ShellPage;

// One page of the detail column under its header bar: the back button (on
// pushed pages), the page's title and subtitle, and its header controls.
class PageFrame : public QWidget
{
    Q_OBJECT
public:
    PageFrame(ShellPage *page, bool pushed, QWidget *parent = nullptr);

    ShellPage *page() const { return m_page; }
    BackButton *backButton() const { return m_back; }
    // The control that had the focus when a page was pushed over this one;
    // it takes the focus back when that page goes.
    QWidget *focusBefore() const { return m_focusBefore; }
    void setFocusBefore(QWidget *control) { m_focusBefore = control; }

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncHeader();

    QPointer<ShellPage> m_page;
    QPointer<QWidget> m_focusBefore;
    BackButton *m_back = nullptr;
    PageHeaderLine *m_title = nullptr;
    PageHeaderLine *m_subtitle = nullptr;
    QHBoxLayout *m_controls = nullptr;
};
