#pragma once

#include "model/garment.h"
#include "model/lensresult.h"
#include "model/tone.h"
#include "views/shared/theme.h"

#include <QFont>
#include <QList>
#include <QUuid>
#include <QWidget>

class PhotoThumbnails;
class PieceIndex;
class PieceLinks;
class QVBoxLayout;
class TextBlock;

// One lens result laid out: a heading (occasion, title, note) over the
// layout of its kind: an outfit (the main look in a card, then its
// alternates), an edit (pieces to let go of, each with its reason and flag),
// a capsule (the set, then the looks it makes) or the palette's colour
// families.
//
// The result page shows it at full size; the chat's result cards show it
// compact (smaller type and pictures, a one-column edit) inside a card at
// most 600 points wide. A palette result looks the same in both.
//
// Pieces are looked up by id in `garments` (the closet pieces); ids naming
// no piece are left out. Every picture of a piece is a link: clicking it, or
// Return on it from the keyboard, emits pieceActivated() with the piece's id
// and the holder pushes that piece's page. The surface has no other state
// or actions. Hand it the closet pieces again (setGarments) after they
// change; pictures come from the thumbnail cache.
class ResultSurface : public QWidget
{
    Q_OBJECT
public:
    // `thumbnails` defaults to the application's photo cache.
    ResultSurface(LensResult result, QList<GarmentPtr> garments, Tone tone, bool compact,
                  QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    // The widest the surface is shown: the result page's column.
    static constexpr int widestWidth = 780;

    const LensResult &result() const { return m_result; }
    const QList<GarmentPtr> &garments() const { return m_garments; }
    Tone tone() const { return m_tone; }
    bool isCompact() const { return m_compact; }

    // The pieces ids are looked up in; the layout is rebuilt from them.
    void setGarments(const QList<GarmentPtr> &garments);

    // The first group of result links that takes the focus (the outfit's
    // pieces, a palette's first family); null when there is none.
    QWidget *firstResult() const;

Q_SIGNALS:
    // A picture of a piece was clicked or activated by the keyboard.
    void pieceActivated(const QUuid &id);

private:
    void rebuild();
    QWidget *buildPalette();
    QVBoxLayout *buildHeading();
    QWidget *buildOutfit(const PieceIndex &index);
    QWidget *buildEdit(const PieceIndex &index);
    QWidget *buildCapsule(const PieceIndex &index);
    QWidget *buildLooks(const QString &label, const QList<LookRef> &looks, const QString &name,
                        const PieceIndex &index);
    // Hands a list's piece activations on as the surface's own.
    void linkPieces(PieceLinks *links);
    void restoreFocus(bool hadFocus);

    LensResult m_result;
    QList<GarmentPtr> m_garments;
    Tone m_tone;
    bool m_compact;
    PhotoThumbnails *m_thumbnails;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};

// Keeps an empty text block one line high, so a missing title or note still
// takes its line.
void keepOneLineWhenEmpty(TextBlock *block);

// The type of a result's parts, the same on every result page.
namespace resultfonts {
// The result's title: serif, tightened.
QFont title(const Theme::TextStyle &style);
// A section's label: small monospaced capitals, spaced out.
QFont sectionLabel();
} // namespace resultfonts
