/*
 * Paints each tile of the piece picker: the garment's picture, a check-mark disc at its top right
 * showing whether the piece is in or left out, and the elided name below it. Row data comes from
 * PiecePickerModel by row number, and left-out tiles are drawn dimmed and in fainter colours. The
 * tile's size comes from the art side, a gap and one line of the name font, unless m_cell holds a
 * valid size.
 */
#include "views/lens/piecepickerdelegate.h"

#include "model/tone.h"
#include "views/lens/piecepickermodel.h"
#include "views/shared/focusring.h"
#include "views/shared/garmentart.h"
#include "views/shared/icons.h"
#include "views/shared/linewrapper.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QPainter>

namespace {
QFont nameFont()
{
    return Theme::font(Theme::Text::caption, QFont::DemiBold);
}
} // namespace

PiecePickerDelegate::PiecePickerDelegate(const PiecePickerModel *model, Tone tone,
                                         PhotoThumbnails *thumbnails, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_tone(tone), m_thumbnails(thumbnails)
{}

int PiecePickerDelegate::tileHeight()
{
    // Rounded up so a fractional font height never clips the name line.
    return qCeil(artSide + gap + QFontMetricsF(nameFont()).height());
}

QSize PiecePickerDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Without a valid cell size, each item asks for nameWidth by tileHeight.
    return m_cell.isValid() ? m_cell : QSize(int(nameWidth), tileHeight());
}

void PiecePickerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const GarmentPtr piece = m_model->pieceAt(index.row());
    // A row with no piece paints nothing.
    if (!piece)
        return;
    const bool leftOut = m_model->isLeftOut(index.row());
    const QRectF cell(option.rect);
    // The tile is centred in its cell, under the picture's check mark.
    const qreal left = cell.center().x() - artSide / 2;
    // Centred vertically: in a cell 10 pixels taller than tileHeight, the art starts 5 pixels
    // down.
    const qreal top = cell.top() + (cell.height() - tileHeight()) / 2;
    const QRectF art(left, top, artSide, artSide);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(leftOut ? leftOutOpacity : 1);
    GarmentArt::paint(*painter, art, GarmentArt::Content::of(*piece), artRadius,
                      painter->device()->devicePixelRatioF(),
                      m_thumbnails ? *m_thumbnails : PhotoThumbnails::shared());
    // The opacity dims only the picture; it is reset before the mark so the check stays fully
    // opaque.
    painter->setOpacity(1);

    // The check mark on a surface disc, moved 7 points out of the corner.
    const qreal side = checkPoints * Theme::iconScale;
    const QRectF mark(art.right() + 7 - side, art.top() - 7, side, side);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::surface().color());
    // The disc is drawn 1 pixel inside the mark's square, so the icon's edge covers it.
    painter->drawEllipse(mark.adjusted(1, 1, -1, -1));
    Icons::paint(*painter, leftOut ? QStringLiteral("circle") : QStringLiteral("checkmark.circle.fill"), mark,
                 checkPoints, leftOut ? Theme::textFaint().color() : tone::deep(m_tone).color());

    const QFont font = nameFont();
    painter->setFont(font);
    painter->setPen(leftOut ? Theme::textFaint().color() : Theme::textSecondary().color());
    const QFontMetricsF fm(font);
    const QRectF nameRect(cell.center().x() - nameWidth / 2, art.bottom() + gap, nameWidth, fm.height());
    // Names wider than nameWidth are elided, so every label stays on one line.
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
                      elidedLine(piece->name(), font, nameWidth));

    if (focusring::showsItem(option))
        Theme::paintFocusRing(*painter, art.adjusted(-3, -3, 3, 3), artRadius + 3);
    // Restores the painter state saved above, so the settings made for this tile don't carry over
    // to the next item.
    painter->restore();
}
