#pragma once

#include <QStringList>
#include <QWidget>

class PhotoThumbnails;

// The user's photos above a message: 112-point squares from the photo
// cache, in stored order; a photo whose file is gone takes no place.
class MessagePhotos : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 112;
    MessagePhotos(const QStringList &names, PhotoThumbnails &thumbnails, QWidget *parent = nullptr);

    // The names shown (those whose file exists and reads as a photo so far).
    QStringList shownNames() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_names;
    PhotoThumbnails &m_thumbnails;
};
