#pragma once

#include "views/shared/theme.h"

#include <QEvent>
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
// The page under the layer takes no clicks, wheel turns, keys or keyboard
// focus while a sheet is up: Tab and Shift+Tab go round the sheet's
// controls; focus that lands behind the sheet (or nowhere, when the focused
// control went) is put back into it with the key that was on its way; the
// shortcuts of the pages behind do not fire, their keys go to the sheet.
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
    // the sheet in it with the focus. The layer hides when the sheet hides or
    // goes, and the focus goes back where it was.
    void present(QDialog *sheet);
    QDialog *sheet() const { return m_sheet; }
    // Where the sheet sits, in the layer.
    QRect sheetRect() const;
    // The rule: the wished size, cut to the room less the margins.
    static QSize fittedSize(QSize wished, QSize room);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place();
    void dismissed();
    // Whether an object is behind the sheet: in the layer's page or the
    // window itself, not in the sheet.
    bool isBehind(QObject *object) const;
    // Gives the focus back to the sheet: the control it had, else its first.
    QWidget *focusSheet();
    bool guard(QObject *watched, QEvent *event);
    // Whether a key would fire a shortcut of a page behind the sheet.
    bool isShortcutBehind(const QKeyEvent &key) const;

    QPointer<QDialog> m_sheet;
    QPointer<QWidget> m_focusBefore;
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
