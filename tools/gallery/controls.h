#pragma once

#include "views/shared/photothumbnails.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class ColourSlots;
class Toast;

// The page of controls and the widgets put in a particular state for the
// picture.
struct ControlsPage
{
    QWidget *page = nullptr;
    QPointer<QWidget> focused;
    QPointer<QWidget> hovered;
    ColourSlots *slots = nullptr;
    Toast *toast = nullptr;
};

ControlsPage buildControlsPage(PhotoThumbnails &thumbnails, const QStringList &photos);
// The page with a button focused, a tile hovered, the toast up and the colour
// picker open.
QImage shootControlsPage(ControlsPage &controls);
