#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>

// Over part of a page while files are dragged onto it: a peach wash inside a
// dashed edge, and in its middle what a drop does. It takes no input, so the
// drop reaches the page; it watches the page's drag events itself and shows,
// follows the page's size and hides as the drag comes, goes or lands.
//
//     m_overlay = new PhotoDropOverlay(page, label, PhotoDropOverlay::Label::Bare,
//                                      {accepts, area, drop}, coveredParent);
class PhotoDropOverlay : public QWidget
{
    Q_OBJECT
public:
    // Bare: the label on the wash. OnGround: the label on a capsule of the
    // surface colour, for a page whose content would show through its letters.
    // OnVeil: as OnGround, over a veil of the surface across the whole
    // overlay, its margin included, for a form whose buttons and fields would
    // otherwise compete with the label or show uncovered at its edge.
    enum class Label { Bare, OnGround, OnVeil };
    struct Hooks
    {
        // Whether files may come in now; none is always.
        std::function<bool()> accepts;
        // What the overlay covers, in its parent's coordinates.
        std::function<QRect()> area;
        // Takes the dropped files; false refuses the drop.
        std::function<bool(const QList<QUrl> &)> drop;
    };

    PhotoDropOverlay(QWidget *page, const QString &label, Label look, Hooks hooks, QWidget *parent);
    bool isTargeted() const { return m_targeted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setTargeted(bool targeted);

    QWidget *m_page;
    QString m_label;
    Label m_look;
    Hooks m_hooks;
    bool m_targeted = false;
};
