#pragma once

#include "views/shared/theme.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

class QDialog;
class QKeyEvent;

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
// The page under the layer takes no clicks, wheel turns, keys or keyboard
// focus while a sheet is up: Tab and Shift+Tab go round the top sheet's
// controls; focus that lands behind it (or nowhere, when the focused
// control went) is put back into it with the key that was on its way; the
// shortcuts of the pages behind do not fire, their keys go to the sheet.
//
// A sheet opens with the focus on the control it names with
// setFirstFocus() (where the user types or acts first), else on the one it
// gave the focus before it was presented, else on its first control.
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
    // where it was.
    void present(QDialog *sheet);
    // The sheet on top, the one that takes the keys; null when none is up.
    QDialog *sheet() const { return m_levels.isEmpty() ? nullptr : m_levels.last().sheet.data(); }
    // The sheets up, the lowest first.
    QList<QDialog *> sheets() const;
    // Where the top sheet sits, in the layer.
    QRect sheetRect() const { return sheetRect(sheet()); }
    QRect sheetRect(const QDialog *sheet) const;
    // The rule: the wished size, cut to the room less the margins.
    static QSize fittedSize(QSize wished, QSize room);

    // The layer whose sheet holds the widget (or is it); null when none does.
    static SheetLayer *holding(const QWidget *widget);

    // Names the control a sheet opens on. Set before the sheet shows it also
    // takes the focus, so a sheet shown as a window of its own opens there
    // too; the layer needs the name, as making the sheet its child clears
    // the focus the sheet gave before.
    static void setFirstFocus(QDialog *sheet, QWidget *control);
    static QWidget *firstFocus(const QDialog *sheet);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // One sheet up, with where the focus was before it and, over a sheet
    // below it, the backdrop that dims that one.
    struct Level
    {
        QPointer<QDialog> sheet;
        QPointer<QWidget> focusBefore;
        QPointer<QWidget> backdrop;
    };

    void place();
    void dismissed();
    // Whether an object is one of the sheets up.
    bool isHeld(const QObject *object) const;
    // Gives the top sheet's opening control the focus (`first`, else its
    // first Tab stop), as the keyboard would.
    void focusFirst(QWidget *first);
    // Whether an object is behind the top sheet: in the layer's page (the
    // sheets below included) or the window itself, not in the top sheet.
    bool isBehind(QObject *object) const;
    // Whether the focus can rest on a widget of the top sheet.
    bool takesFocus(const QWidget *widget) const;
    // The top sheet's next (or previous) Tab stop after `from`, round its
    // own controls; null when it has none.
    QWidget *tabStop(QWidget *from, bool next) const;
    // Gives the focus back to the top sheet: the control it had, else its first.
    QWidget *focusSheet();
    bool guard(QObject *watched, QEvent *event);
    // Whether a key would fire a shortcut of a page behind the sheet.
    bool isShortcutBehind(const QKeyEvent &key) const;

    // The sheets up, the lowest first; the last is the top one.
    QList<Level> m_levels;
    // The key event last delivered inside the sheet: when it rises past the
    // sheet unhandled it is not sent back. Its kind, key and time are kept
    // with its address, as a later event may be made at the same address.
    struct DeliveredKey
    {
        const QEvent *event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        quint64 timestamp = 0;
        bool operator==(const DeliveredKey &) const = default;
    };
    static DeliveredKey delivered(const QKeyEvent *key);
    DeliveredKey m_sheetKey;
};
