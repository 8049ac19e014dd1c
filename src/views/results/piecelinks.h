#pragma once

#include "model/garment.h"
#include "views/shared/itemkeypress.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

class PhotoThumbnails;

// Pictures of pieces painted by one widget, each a link to its piece: a
// click, or Return or Space let go on the keyboard's current link (the
// kit's key rule: a held key acts once), emits pieceActivated(). Tab enters
// and leaves the widget as one stop; the arrow keys, Home and End move
// between its links, and the enclosing scroll area follows. The focus ring
// follows the last input (focusring::shows). However many pieces there are, a
// paint draws only the links it exposes. A screen reader hears a list of
// items, one a link, each with the press action (PieceLinksAccessible).
class PieceLinks : public QWidget
{
    Q_OBJECT
public:
    explicit PieceLinks(QWidget *parent = nullptr, PhotoThumbnails *thumbnails = nullptr);

    virtual int linkCount() const = 0;
    virtual GarmentPtr linkPiece(int index) const = 0;
    // The link's clickable rectangle, in this widget.
    virtual QRect linkRect(int index) const = 0;
    // The link under a point, or -1.
    virtual int linkAt(const QPoint &pos) const;
    // The links in a visual row, for the up and down keys.
    virtual int linksPerRow() const { return 1; }
    // What a screen reader hears of a link: its piece's name.
    virtual QString linkName(int index) const;

    // The keyboard's link, or -1 when there are none.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // Emits pieceActivated() for the link's piece.
    void activate(int index);

Q_SIGNALS:
    void pieceActivated(const QUuid &id);

protected:
    PhotoThumbnails &thumbnails() const { return *m_thumbnails; }
    // Call after the pieces change: repaints and follows their photos.
    void piecesChanged();
    // Whether link `index` should show the keyboard focus ring now.
    bool showsFocus(int index) const;
    bool isPressed(int index) const { return index == m_pressed; }

    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void moveCurrent(int index);
    void updateLink(int index);
    void syncAccessibleText();

    PhotoThumbnails *m_thumbnails;
    QSet<QString> m_photos;
    int m_current = -1;
    int m_pressed = -1;
    ItemKeyPress m_keys{ItemKeyPress::Item::Link};
};
