#pragma once

#include "views/shared/theme.h"

#include <QEvent>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QDialog;
class Sheet;

// The edge of a sheet: a layer over the whole window content that dims the
// page and holds one sheet (a QDialog) in its middle on a raised surface,
// with the theme's shadow and hairline around it. The sheet is never taller
// or wider than the layer less `margin` at each side; a sheet taller than
// that gets the room there is, so its content must scroll and keep its
// buttons in a bar that does not (the add form and the inbox do).
//
// A sheet may open another over itself (the inbox opens the edit form on a
// draft): the one below dims as the page does and takes nothing until the
// one on top goes, which hands the focus back where it was in the one
// below. When a sheet goes, those stacked over it go with it.
//
// The page under the layer is disabled while a sheet is up, so it takes no
// click, wheel turn, key, shortcut or keyboard focus (Qt fires no shortcut
// of a disabled widget and gives it no focus); Tab and Shift+Tab go round
// the top sheet's controls. So that the page keeps its look under the dim,
// the layer paints the page as it looked just before it was disabled, once
// the focus had gone into the sheet (so no control behind it draws a focus
// ring beside the sheet's); a sheet over a sheet is painted over the lower
// one's picture the same way.
// A resize takes the pictures again.
//
// A sheet opens with the focus where focusrule::home() says: its opening
// control (Sheet), else its first control that deletes nothing and is no
// choice. When it goes the focus goes back to its starter
// (focusrule::settle): the control a caller names, else the control that
// opened it. A click on a button leaves the focus where it was, so the
// layer notes the control that takes each release of a pointer button (Qt
// hands the release to the control the press went to); a sheet presented
// while that release is delivered was opened by that control. Otherwise
// the starter is the control that had the focus: the one pressed by key.
//
// Pages never make one: they hand a sheet to their host's openSheet(),
// which puts it here. A sheet sizes itself through sizeHint() (its wished
// size), never setFixedSize(), and draws no background of its own where it
// sits in the layer (it may check isWindow()).
class SheetLayer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int margin = Theme::Space::xl;
    static constexpr qreal dimOpacity = 0.32;

    explicit SheetLayer(QWidget *parent);
    ~SheetLayer() override;

    // Takes the sheet as a child, shows the layer over its parent and opens
    // the sheet in it, on top of any sheet already up, with the focus. The
    // layer hides when its last sheet hides or goes, and the focus goes back
    // to `starter`, else to the control that opened the sheet.
    void present(Sheet *sheet, QWidget *starter = nullptr);
    // The sheet on top, the one that takes the keys; null when none is up.
    QDialog *topSheet() const { return m_levels.isEmpty() ? nullptr : m_levels.last().sheet.data(); }
    // The sheets up, the lowest first.
    QList<QDialog *> sheets() const;
    // Where the top sheet sits, in the layer.
    QRect sheetRect() const { return sheetRect(topSheet()); }
    QRect sheetRect(const QDialog *sheet) const;
    // The rule: the wished size, cut to the room less the margins.
    static QSize fittedSize(QSize wished, QSize room);

    // What the top sheet covers, as it looked before: the layer paints it
    // under the dim (for a test that compares the look).
    QPixmap covered() const { return m_levels.isEmpty() ? QPixmap() : m_levels.last().covered; }

Q_SIGNALS:
    // The first sheet came up, or the last went.
    void sheetUpChanged(bool up);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // One sheet up, with the control the focus goes back to, what it covers (the
    // page's widgets, or the sheet below) with their picture, and, over a
    // sheet below it, the backdrop that dims that one.
    struct Level
    {
        QPointer<QDialog> sheet;
        QPointer<QWidget> starter;
        QPointer<QWidget> backdrop;
        QList<QPointer<QWidget>> disabled;
        QPixmap covered;
    };

    class ReleaseWatch;

    void place();
    void dismissed();
    // Whether an object is one of the sheets up.
    bool isHeld(const QObject *object) const;
    // What a new sheet covers: the page's widgets (those that take input)
    // with nothing up, else the top sheet.
    QList<QWidget *> behind() const;
    // The page's widgets that take input: the layer's siblings.
    QList<QWidget *> pageWidgets() const;
    // The picture of what the sheet of the level at `levelIndex` covers (the
    // page, or the levels below it), as it shows now.
    QPixmap pictureBehind(qsizetype levelIndex) const;
    // Disables what the level covers, and enables it again.
    static void cover(Level &level, const QList<QWidget *> &widgets);
    static void uncover(Level &level);
    // Takes the pictures again (the room changed) with the covered widgets
    // enabled for the moment.
    void retakePictures();
    // The control that opened a sheet being presented now.
    QWidget *opener(const Sheet *sheet) const;

    // The sheets up, the lowest first; the last is the top one.
    QList<Level> m_levels;
    // The control taking a pointer release now, in this window.
    ReleaseWatch *m_releases = nullptr;
};
