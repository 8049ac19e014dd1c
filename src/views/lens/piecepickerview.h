#pragma once

#include "views/shared/itemkeypress.h"
#include "views/shared/theme.h"

#include <QListView>

class PiecePickerDelegate;
class PiecePickerModel;

// The picker's tiles as one wrapping list: as many columns as fit at 96
// points or more, sharing the width (less a scroll bar's room, kept whether
// one shows or not), 14 points apart, rows 16 apart, with 24 points of
// margin. A click on a tile emits toggled(), and so does Space let go on
// the current one (the kit's key rule: a held key toggles it once).
class PiecePickerView : public QListView
{
    Q_OBJECT
public:
    static constexpr int minColumn = 96;
    static constexpr int columnSpacing = Theme::Space::mPlus;
    static constexpr int rowSpacing = Theme::Space::l;
    static constexpr int margin = Theme::Space::xl;

    PiecePickerView(PiecePickerModel *model, PiecePickerDelegate *delegate, QWidget *parent = nullptr);

    int columnCount() const { return m_columns; }
    // The rectangle of a row's cell, in viewport coordinates.
    QRect tileRect(int row) const { return visualRect(model()->index(row, 0)); }

Q_SIGNALS:
    void toggled(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void relayout();

    PiecePickerDelegate *m_delegate;
    int m_columns = 1;
    // A tile is a choice: Space only, Return is the sheet's.
    ItemKeyPress m_keys{ItemKeyPress::Item::Choice};
};
