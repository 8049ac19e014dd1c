#pragma once

#include "views/shared/theme.h"

#include <QStyledItemDelegate>

class PiecePickerModel;
class PhotoThumbnails;
enum class Tone;

// Paints one picker tile per cell: the piece's picture (faded when left
// out) with a check mark over its top trailing corner, and its name under
// it. Pictures come from the thumbnail cache, never decoded here.
class PiecePickerDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr qreal artSide = 84;
    static constexpr qreal artRadius = Theme::Radius::small;
    static constexpr qreal nameWidth = 92;
    static constexpr qreal checkPoints = 18;
    static constexpr qreal gap = Theme::Space::xsPlus;
    static constexpr qreal leftOutOpacity = 0.35;

    PiecePickerDelegate(const PiecePickerModel *model, Tone tone, PhotoThumbnails *thumbnails,
                        QObject *parent = nullptr);

    void setCellSize(const QSize &size) { m_cell = size; }
    // The tile's height: picture, gap and one line of name.
    static int tileHeight();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const PiecePickerModel *m_model;
    Tone m_tone;
    PhotoThumbnails *m_thumbnails;
    QSize m_cell;
};
