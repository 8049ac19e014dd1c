#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>
#include <QWidget>

// One waiting photo: its thumbnail, decoded off the GUI thread, with the
// remove button over the top-right corner.
class PendingTile : public QWidget
{
public:
    PendingTile(const QString &path, QWidget *parent);

    QAbstractButton *removeButton() const { return m_remove; }
    QString path() const { return m_path; }
    // Its place in the strip, counted from 0, as the remove button says it.
    void setIndex(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    QPixmap m_pixmap;
    bool m_loaded = false;
    QAbstractButton *m_remove;
};
