/*
 * Shows the photo card of the add/edit form and rebuilds its contents from the form's scan state.
 * showState clears the column except for the camera button, which lives across rebuilds. It then
 * sets the frame and padding and builds one of three layouts: the idle invitation with an optional
 * hint, a waiting panel that follows the stylist's live thought, or the read result with a
 * thumbnail or failure mark. The choose and retry buttons all emit chooseRequested; the camera's
 * callback is given at construction.
 */
#include "views/closet/photocard.h"

#include "stylist/stylistservice.h"
#include "views/closet/addeditform.h"
#include "views/shared/consultingview.h"
#include "views/shared/glassbutton.h"
#include "views/shared/hint.h"
#include "views/shared/icons.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedlabel.h"
#include "views/shared/thoughtlines.h"
#include "views/shared/twbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Empties a layout depth-first: it deletes every widget except keep, empties nested layouts
// through recursion and deletes every item taken.
void clearLayout(QLayout *layout, QWidget *keep)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // The kept widget is only taken out of the layout; it stays a child of the card and
            // can be added to the next layout.
            if (w != keep)
                delete w;
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner, keep);
        }
        // For a nested layout the item is the layout itself, so this deletes it once it has been
        // emptied.
        delete item;
    }
}

} // namespace

PhotoCard::PhotoCard(StylistService *stylist, ImageStore images, CameraButton::OnPhoto onPhoto,
                     QWidget *parent)
    : PhotoCardFrame(parent), m_stylist(stylist), m_images(std::move(images))
{
    setObjectName(QStringLiteral("photoCard"));
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(spacing);
    m_column->setAlignment(Qt::AlignHCenter);
    // The camera button is made once and not placed here; each state's build adds it where that
    // state wants it.
    m_camera =
        new CameraButton(QStringLiteral("Take a photo"), QStringLiteral("camera"), std::move(onPhoto), this);
    m_camera->setObjectName(QStringLiteral("cameraButton"));
}

void PhotoCard::clear()
{
    clearLayout(m_column, m_camera);
}

// Draws the named photo as a rounded square at the screen's pixel ratio: scaled to fill the
// square, then centre-cropped.
QPixmap PhotoCard::thumbnail(const QString &photoName) const
{
    const qreal ratio = devicePixelRatioF();
    const QImage image = m_images.load(photoName);
    // The pixmap is sized in device pixels and tagged with the ratio, so it paints at thumbSize
    // logical pixels.
    QPixmap pix(QSize(thumbSize, thumbSize) * ratio);
    pix.setDevicePixelRatio(ratio);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, thumbSize, thumbSize);
    p.setClipPath(Theme::roundedRect(box, Theme::Radius::small));
    // A null image gives a tinted square of the same rounded shape.
    if (image.isNull()) {
        p.fillRect(box, QColor(Theme::inkTint()));
        return pix;
    }
    // Example: a 400x300 image with a 96-pixel target scales to 128x96; s is 96 and the source
    // starts at x = 16, cropping 16 pixels from each side.
    const QImage scaled = image.scaled(QSize(thumbSize, thumbSize) * ratio, Qt::KeepAspectRatioByExpanding,
                                       Qt::SmoothTransformation);
    QRectF source(0, 0, scaled.width(), scaled.height());
    const qreal s = std::min(source.width(), source.height());
    source = QRectF((source.width() - s) / 2, (source.height() - s) / 2, s, s);
    // The square source is drawn into the logical box, so one scaled pixel lands on one device
    // pixel.
    p.drawImage(box, scaled, source);
    return pix;
}

// Every call rebuilds the whole card, so even a repeated state replaces all its widgets.
void PhotoCard::showState(const AddEditForm &form, const QString &hint)
{
    clear();
    const ScanState::Kind kind = form.scanState.kind;
    // Only the idle invitation gets the dashed frame and its own vertical padding; the other
    // states share paddingRead.
    setDashed(kind == ScanState::Kind::Idle);
    const int vertical = kind == ScanState::Kind::Idle ? paddingIdle : paddingRead;
    m_column->setContentsMargins(paddingX, vertical, paddingX, vertical);
    // Reset so that only the idle state records a hint.
    m_shownHint.clear();

    switch (kind) {
    case ScanState::Kind::Idle:
        showIdle(hint);
        break;
    case ScanState::Kind::Scanning:
        showScanning();
        break;
    // Done and Failed share one layout; showRead tells them apart itself.
    case ScanState::Kind::Done:
    case ScanState::Kind::Failed:
        showRead(form);
        break;
    }
}

// The invitation: the camera mark, the title and text, the two ways in and
// the hint.
void PhotoCard::showIdle(const QString &hint)
{
    auto *mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("photoCardMark"));
    mark->setPixmap(cameraMark());
    m_column->addWidget(mark, 0, Qt::AlignHCenter);
    auto *title = new ThemedLabel(QStringLiteral("Start from a photo"), Theme::font(Theme::Text::headline),
                                  Theme::text(), this);
    m_column->addWidget(title, 0, Qt::AlignHCenter);
    auto *text = new TextBlock(QStringLiteral("Choose a photo of your piece, laid flat in good light — we'll "
                                              "read the colour, category and fabric for you to confirm. One "
                                              "item per photo works best."),
                               Theme::font(Theme::Text::body), Theme::textMuted(), this);
    text->setAlignment(Qt::AlignHCenter);
    text->setExtraLineSpacing(lineSpacing);
    text->setMaximumTextWidth(textWidth);
    m_column->addWidget(text);
    m_column->addLayout(buildIdleButtons());
    // Recorded even when empty, so an empty hint also marks no hint shown.
    m_shownHint = hint;
    if (!hint.isEmpty()) {
        auto *h = new Hint(hint, this);
        h->setObjectName(QStringLiteral("photoCardHint"));
        h->setAlignment(Qt::AlignHCenter);
        m_column->addWidget(h);
    }
    // Re-enabled here because the scanning state turns the camera off.
    m_camera->setAllowed(true);
}

QPixmap PhotoCard::cameraMark() const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pix(QSize(markSide, markSide) * ratio);
    pix.setDevicePixelRatio(ratio);
    pix.fill(Qt::transparent);
    {
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Theme::peachTint()));
        p.drawEllipse(QRectF(0, 0, markSide, markSide));
        // Icons::paint takes its size in points, so the pixel size is divided by iconScale.
        Icons::paint(p, QStringLiteral("camera"), QRectF(0, 0, markSide, markSide),
                     markIconPixels / Theme::iconScale, Theme::peachDeep());
    }
    return pix;
}

QHBoxLayout *PhotoCard::buildIdleButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(spacing);
    // The stretches on both sides keep the two buttons centred.
    buttons->addStretch(1);
    auto *choose = new GlassButton(QStringLiteral("Add from a photo"), Theme::terracotta(), this);
    choose->setSymbol(QStringLiteral("photo"));
    choose->setObjectName(QStringLiteral("choosePhotoButton"));
    choose->setAccessibleName(choose->label());
    connect(choose, &QAbstractButton::clicked, this, &PhotoCard::chooseRequested);
    buttons->addWidget(choose);
    // The label is set again because the read layout clears it.
    m_camera->setLabel(QStringLiteral("Take a photo"));
    buttons->addWidget(m_camera);
    buttons->addStretch(1);
    return buttons;
}

// The waiting panel with the model's live thought.
void PhotoCard::showScanning()
{
    // Without a stylist the panel starts with an empty thought and nothing updates it.
    auto *waiting = new ConsultingView(QStringLiteral("Reading your photo"),
                                       {QStringLiteral("Looking at the piece…"),
                                        QStringLiteral("Reading its colours…"), QStringLiteral("Naming it…")},
                                       Tone::Peach, QStringLiteral("camera.viewfinder"),
                                       m_stylist ? m_stylist->liveThought() : QString(),
                                       m_stylist ? m_stylist->liveIsReasoning() : false, {}, this,
                                       m_stylist ? m_stylist->liveThoughtStart() : 0);
    waiting->setObjectName(QStringLiteral("scanWaiting"));
    waiting->setMinimumHeight(waitingHeight);
    if (m_stylist) {
        auto follow = [waiting, stylist = m_stylist] {
            if (stylist)
                waiting->setThought(stylist->liveThought(), stylist->liveIsReasoning(),
                                    stylist->liveThoughtStart());
        };
        // Both connections use the panel as their context, so they end when the next clear deletes
        // it.
        connect(m_stylist, &StylistService::liveThoughtChanged, waiting, follow);
        connect(m_stylist, &StylistService::liveIsReasoningChanged, waiting, follow);
    }
    m_column->addWidget(waiting);
    // Out of sight while reading; a shot that still arrives waits its turn.
    m_camera->setAllowed(false);
}

// What was read, or why not: the picture, the heading and note, another try
// and the camera.
void PhotoCard::showRead(const AddEditForm &form)
{
    const bool done = form.scanState.kind == ScanState::Kind::Done;
    auto *row = new QHBoxLayout;
    row->setSpacing(Theme::Space::m);
    auto *picture = new QLabel(this);
    picture->setObjectName(done ? QStringLiteral("scanThumb") : QStringLiteral("scanFailedMark"));
    if (done) {
        // A form with no photo name passes an empty string.
        picture->setPixmap(thumbnail(form.photoName.value_or(QString())));
    } else {
        picture->setPixmap(failureMark());
    }
    row->addWidget(picture, 0, Qt::AlignVCenter);
    row->addLayout(buildReadTexts(form, done), 1);
    auto *again = new TWButton(done ? QStringLiteral("Try another photo") : QStringLiteral("Try again"),
                               TWButtonVariant::Secondary, failurePoints, false, this);
    // The same object name as the idle choose button, so either state's retry answers to one name.
    again->setObjectName(QStringLiteral("choosePhotoButton"));
    again->setAccessibleName(again->label());
    connect(again, &QAbstractButton::clicked, this, &PhotoCard::chooseRequested);
    row->addWidget(again, 0, Qt::AlignVCenter);
    // In the read row the camera shows only its symbol.
    m_camera->setLabel(QString());
    row->addWidget(m_camera, 0, Qt::AlignVCenter);
    m_column->addLayout(row);
    m_camera->setAllowed(true);
}

QPixmap PhotoCard::failureMark() const
{
    const qreal ratio = devicePixelRatioF();
    // The side converts points to pixels and rounds up, so the icon fits the pixmap.
    const int side = qCeil(failureIconPoints * Theme::iconScale);
    QPixmap pix(QSize(side, side) * ratio);
    pix.setDevicePixelRatio(ratio);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, QStringLiteral("exclamationmark.triangle"), QRectF(0, 0, side, side), failureIconPoints,
                 Theme::peachStrong());
    // Painting must end before the pixmap is returned.
    p.end();
    return pix;
}

QVBoxLayout *PhotoCard::buildReadTexts(const AddEditForm &form, bool done)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(int(lineSpacing));
    auto *heading = new ThemedLabel(done ? QStringLiteral("Here's what we read — check it over")
                                         : QStringLiteral("Couldn't read that one"),
                                    Theme::font(Theme::Text::callout, QFont::Bold), Theme::text(), this);
    heading->setObjectName(QStringLiteral("scanHeading"));
    texts->addWidget(heading);
    // A done scan without a note shows the heading alone; a failed one always shows its error,
    // marked as an alert.
    if (done && form.scanNote) {
        auto *note = new TextBlock(*form.scanNote, Theme::font(Theme::Text::mono), Theme::textMuted(), this);
        note->setObjectName(QStringLiteral("scanNote"));
        texts->addWidget(note);
    } else if (!done) {
        auto *why = new TextBlock(form.scanState.error, Theme::font(Theme::Text::label, QFont::Normal),
                                  Theme::textMuted(), this);
        why->setObjectName(QStringLiteral("scanError"));
        why->setAlert(true);
        texts->addWidget(why);
    }
    return texts;
}
