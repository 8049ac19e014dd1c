#pragma once

#include "model/garment.h"
#include "views/closet/itemdetail.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

class PhotoThumbnails;

// The painted pieces of a piece's page. Each paints from Theme and shows
// record text as plain text.
namespace itemdetailparts {

// The piece's colours as capsules: a swatch and the colour's name each.
class ColourChips : public QWidget
{
    Q_OBJECT
public:
    explicit ColourChips(QWidget *parent = nullptr);
    void setColours(const QStringList &hexes);
    QStringList colours() const { return m_hexes; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_hexes;
};

// The raised card of detail rows, a hairline above every row but the first.
class DetailsCard : public QWidget
{
    Q_OBJECT
public:
    explicit DetailsCard(QWidget *parent = nullptr);
    void setRows(const QList<itemdetail::Row> &rows);
    QList<itemdetail::Row> rows() const { return m_rows; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<itemdetail::Row> m_rows;
};

// The small cross that takes a tag off.
class RemoveTagButton : public QAbstractButton
{
    Q_OBJECT
public:
    RemoveTagButton(const QString &tag, QWidget *parent = nullptr);
    QString tag() const { return m_tag; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tag;
};

// One tag of the piece: its text on a capsule, then its remove button.
class TagChip : public QWidget
{
    Q_OBJECT
public:
    TagChip(const QString &tag, QWidget *parent = nullptr);
    QString tag() const { return m_tag; }
    RemoveTagButton *removeButton() const { return m_remove; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_tag;
    RemoveTagButton *m_remove;
};

// "Add tag" on a dashed capsule.
class AddTagButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AddTagButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The field a new tag is typed into: Return submits, Escape gives up.
class TagField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TagField(QWidget *parent = nullptr);
    QSize sizeHint() const override;

Q_SIGNALS:
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A suggested piece: its small picture and name; opens that piece.
class PairButton : public QAbstractButton
{
    Q_OBJECT
public:
    PairButton(GarmentPtr garment, PhotoThumbnails *thumbnails, QWidget *parent = nullptr);
    GarmentPtr garment() const { return m_garment; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    GarmentPtr m_garment;
    PhotoThumbnails *m_thumbnails;
};

} // namespace itemdetailparts
