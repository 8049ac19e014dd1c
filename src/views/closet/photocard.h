#pragma once

#include "model/imagestore.h"
#include "views/closet/photocardframe.h"
#include "views/shared/camerabutton.h"
#include "views/shared/theme.h"

#include <QPointer>

class AddEditForm;
class QHBoxLayout;
class QVBoxLayout;
class StylistService;

// The add form's photo card in its four states: the dashed invitation with
// the two ways in (a file, the camera) and a hint about the model; the
// waiting panel while the photo is read; what was read, with a thumbnail and
// the note; or why it could not be read. Both read states offer another
// photo.
//
// The card keeps one camera button across its states, so a shot taken while
// the card changes (the model's state moving, a reading ending) still
// arrives and starts a reading.
class PhotoCard : public PhotoCardFrame
{
    Q_OBJECT
public:
    static constexpr qreal failurePoints = Theme::Text::label.points;
    static constexpr int thumbSize = 48;
    static constexpr int paddingX = Theme::Space::lPlus;
    static constexpr int paddingIdle = Theme::Space::xl;
    static constexpr int paddingRead = Theme::Space::mPlus;
    static constexpr int spacing = Theme::Space::sPlus;
    static constexpr int markSide = 54;
    static constexpr qreal markIconPixels = 24;
    static constexpr qreal textWidth = 420;
    static constexpr qreal lineSpacing = Theme::Space::xs;
    static constexpr int waitingHeight = 160;
    static constexpr qreal failureIconPoints = 20;

    PhotoCard(StylistService *stylist, ImageStore images, CameraButton::OnPhoto onPhoto,
              QWidget *parent = nullptr);

    // Lays the card out for the form's scan state; the idle card shows `hint`
    // under its buttons when it is not empty.
    void showState(const AddEditForm &form, const QString &hint);
    CameraButton *cameraButton() const { return m_camera; }
    // The idle hint on screen.
    QString shownHint() const { return m_shownHint; }

Q_SIGNALS:
    // "Add from a photo", "Try another photo" or "Try again".
    void chooseRequested();

private:
    void showIdle(const QString &hint);
    QPixmap cameraMark() const;
    QHBoxLayout *buildIdleButtons();
    void showScanning();
    void showRead(const AddEditForm &form);
    QPixmap failureMark() const;
    QVBoxLayout *buildReadTexts(const AddEditForm &form, bool done);
    void clear();
    QPixmap thumbnail(const QString &photoName) const;

    QPointer<StylistService> m_stylist;
    ImageStore m_images;
    QVBoxLayout *m_column = nullptr;
    CameraButton *m_camera = nullptr;
    QString m_shownHint;
};
