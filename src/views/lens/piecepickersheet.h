#pragma once

#include "model/garment.h"
#include "model/tone.h"
#include "views/shared/sheet.h"

#include <QSet>
#include <QUuid>

class GlassButton;
class PhotoThumbnails;
class PiecePickerDelegate;
class PiecePickerModel;
class PiecePickerView;
class QStackedWidget;
class TWLineEdit;
class TextBlock;
class EmptyState;

// The sheet where the user leaves single pieces of a lens's scope out of a
// run, or puts them back: one tile per piece in scope, a search that narrows
// the tiles on every key, and two buttons acting on the shown pieces only.
// Every change is handed to the lens page at once (excludedChanged); Done,
// Escape and Ctrl+W only close the sheet.
//
// The sheet wishes for one size whatever it shows (the sheet layer cuts it
// to the window), so nothing moves as the count line changes.
class PiecePickerSheet : public Sheet
{
    Q_OBJECT
public:
    static constexpr int minWidth = 620;
    static constexpr int minHeight = 460;
    static constexpr int idealWidth = 760;
    static constexpr int idealHeight = 580;

    PiecePickerSheet(QList<GarmentPtr> pieces, QSet<QUuid> excluded, Tone tone, QWidget *parent = nullptr,
                     PhotoThumbnails *thumbnails = nullptr);

    const QSet<QUuid> &excluded() const { return m_excluded; }
    const QList<GarmentPtr> &shownPieces() const { return m_shown; }
    PiecePickerView *view() const { return m_view; }

    void setSearch(const QString &text);
    // One tap on a tile.
    void toggle(const QUuid &id);
    void leaveAllOut();
    void putAllBack();

    QSize sizeHint() const override { return QSize(idealWidth, idealHeight); }
    QSize minimumSizeHint() const override { return QSize(minWidth, minHeight); }

Q_SIGNALS:
    void excludedChanged(const QSet<QUuid> &excluded);

public:
    // Typing right after the sheet opens searches.
    QWidget *openingControl() const override;
    // Return is Done wherever the keyboard is.
    void defaultAction() override { accept(); }

private:
    void refilter();
    void setExcluded(QSet<QUuid> excluded);
    void syncCounts();

    QList<GarmentPtr> m_pieces;
    QSet<QUuid> m_excluded;
    QList<GarmentPtr> m_shown;
    QString m_search;

    TextBlock *m_count = nullptr;
    GlassButton *m_leaveAll = nullptr;
    GlassButton *m_putBack = nullptr;
    TWLineEdit *m_field = nullptr;
    QStackedWidget *m_stack = nullptr;
    PiecePickerView *m_view = nullptr;
    PiecePickerModel *m_model = nullptr;
    PiecePickerDelegate *m_delegate = nullptr;
    EmptyState *m_empty = nullptr;
    QWidget *m_emptyHolder = nullptr;
    TextBlock *m_note = nullptr;
};
