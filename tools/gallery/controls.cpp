// The controls page of the gallery: buttons, fields, chips, labels, notices,
// garment tiles and the colour slots with a picker open.

#include "controls.h"

#include "model/garment.h"
#include "model/tone.h"
#include "views/shared/chip.h"
#include "views/shared/chipbar.h"
#include "views/shared/colourslots.h"
#include "views/shared/emptystate.h"
#include "views/shared/eyebrow.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/garmentmini.h"
#include "views/shared/garmenttileview.h"
#include "views/shared/hint.h"
#include "views/shared/iconbutton.h"
#include "views/shared/pagetitle.h"
#include "views/shared/palettestrip.h"
#include "views/shared/theme.h"
#include "views/shared/toast.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds a shared Garment from the given fields. The remaining ones are filled with two empty
// lists, no value, the current UTC time, the string "ready" and an empty string. The photo name
// comes last, or none when it is omitted.
GarmentPtr piece(const QString &name, const QString &material, const QString &brand, GarmentCategory category,
                 QStringList colors, std::optional<QString> photo = std::nullopt)
{
    return std::make_shared<Garment>(name, material, brand, category, std::move(colors), QStringList{},
                                     QStringList{}, std::nullopt, QDateTime::currentDateTimeUtc(),
                                     QStringLiteral("ready"), QString(), std::move(photo));
}

// Appends a new horizontal row to the column and hands it back for the caller to fill. The column
// takes the row, so the caller only borrows the pointer. Spacing defaults to the medium theme
// space.
QHBoxLayout *row(QVBoxLayout *column, int spacing = Theme::Space::m)
{
    auto *r = new QHBoxLayout;
    r->setSpacing(spacing);
    column->addLayout(r);
    return r;
}

} // namespace

// Builds the page top to bottom in one column: title, buttons, fields, chips, tiles, colour slots,
// an empty state and a toast. The page has no parent, so the caller owns it. The returned struct
// also points at the focused button, the hovered tile, the slots and the toast, so
// shootControlsPage can stage them later. Eyebrows take their theme colours here, and
// Theme::isDark() picks the subtitle here, so the appearance must be set before the call.
ControlsPage buildControlsPage(PhotoThumbnails &thumbnails, const QStringList &photos)
{
    ControlsPage out;
    auto *page = new QWidget;
    out.page = page;
    page->setObjectName(QStringLiteral("galleryControls"));
    // The page fills its own palette background, so the grab shows it under the widgets.
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Space::xl, Theme::Space::xl, Theme::Space::xl, Theme::Space::xl);
    column->setSpacing(Theme::Space::m);

    // The subtitle names the appearance read at build time, so each saved picture says which one
    // it shows.
    column->addWidget(new PageTitle(QStringLiteral("Controls"),
                                    Theme::isDark()
                                        ? QStringLiteral("Dark appearance: buttons, fields, chips, "
                                                         "labels, notices, tiles and colour slots.")
                                        : QStringLiteral("Light appearance: buttons, fields, chips, "
                                                         "labels, notices, tiles and colour slots.")));

    column->addWidget(new Eyebrow(QStringLiteral("Buttons"), Theme::textMuted()));
    QHBoxLayout *buttons = row(column);
    // One button per variant, in the order listed, each built with 12.5 and false. The save button
    // below differs: it is built with 14 and true and sits on its own line in the column.
    const QList<std::pair<QString, TWButtonVariant>> variants{
        {QStringLiteral("Add to closet"), TWButtonVariant::Primary},
        {QStringLiteral("Check again"), TWButtonVariant::Secondary},
        {QStringLiteral("Not now"), TWButtonVariant::Ghost},
        {QStringLiteral("Run lens"), TWButtonVariant::Ink},
        {QStringLiteral("Clear everything…"), TWButtonVariant::Danger}};
    for (const auto &[label, variant] : variants)
        buttons->addWidget(new TWButton(label, variant, 12.5, false));
    // A disabled button sits in the same row as the enabled ones, so both looks can be compared
    // side by side.
    auto *disabled = new TWButton(QStringLiteral("Testing…"), TWButtonVariant::Secondary, 12.5, false);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    // Kept in the result so shootControlsPage can give it keyboard focus just before the grab.
    auto *focused = new TWButton(QStringLiteral("Focused"), TWButtonVariant::Primary, 12.5, false);
    out.focused = focused;
    buttons->addWidget(focused);
    buttons->addWidget(new IconButton(QStringLiteral("sparkles"), true, QStringLiteral("Ask the stylist")));
    buttons->addWidget(
        new IconButton(QStringLiteral("arrow.clockwise"), false, QStringLiteral("Check again")));
    // The stretch keeps the buttons packed to the left at any page width.
    buttons->addStretch();
    auto *full = new TWButton(QStringLiteral("Save piece"), TWButtonVariant::Primary, 14, true);
    column->addWidget(full);

    column->addWidget(new Eyebrow(QStringLiteral("Fields"), Theme::textMuted()));
    QHBoxLayout *fields = row(column, Theme::Space::l);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(Theme::Space::xs + 2);
    nameColumn->addWidget(new FieldLabel(QStringLiteral("Name"), QStringLiteral("required")));
    // The name field gets no setText, unlike the brand field below, so the pair shows a field
    // without text next to one with text.
    auto *name = new TWLineEdit(QStringLiteral("Linen overshirt"));
    nameColumn->addWidget(name);
    nameColumn->addWidget(new Hint(QStringLiteral("A short name you'll recognise in a grid.")));
    // Both field columns get stretch 1, so they split the row's width equally.
    fields->addLayout(nameColumn, 1);
    auto *brandColumn = new QVBoxLayout;
    brandColumn->setSpacing(Theme::Space::xs + 2);
    brandColumn->addWidget(new FieldLabel(QStringLiteral("Brand")));
    auto *brand = new TWLineEdit(QStringLiteral("Brand"));
    brand->setText(QStringLiteral("Arket"));
    brandColumn->addWidget(brand);
    // The brand column has no hint, so the stretch keeps its label and field at the top, level
    // with the name column.
    brandColumn->addStretch();
    fields->addLayout(brandColumn, 1);

    column->addWidget(new Eyebrow(QStringLiteral("Chips"), Theme::accentDeep()));
    auto *chips = new ChipBar;
    chips->addChip(new Chip(QStringLiteral("office")));
    // One chip per tone, labelled with the tone's raw value, after a plain chip that has no tone.
    for (Tone t : tone::all())
        chips->addChip(new Chip(tone::rawValue(t), t));
    // The last chip passes no tone and true, which sets it apart from the chips above.
    chips->addChip(new Chip(QStringLiteral("+ tag"), std::nullopt, true));
    column->addWidget(chips);
    auto *filters = new ChipBar;
    // Only the first filter chip is built with true, so it is the one that stands out from the
    // rest.
    filters->addChip(new FilterChip(QStringLiteral("All · 12"), true));
    for (const QString &label : {QStringLiteral("Tops"), QStringLiteral("Bottoms"), QStringLiteral("Outer"),
                                 QStringLiteral("Dresses")})
        filters->addChip(new FilterChip(label, false));
    column->addWidget(filters);
    column->addWidget(
        new PaletteStrip({QStringLiteral("#6f8a4e"), QStringLiteral("#e8dbbf"), QStringLiteral("#b16a4a"),
                          QStringLiteral("#3f5c78"), QStringLiteral("#2a2620")},
                         8));

    column->addWidget(new Eyebrow(QStringLiteral("Tiles"), Theme::textMuted()));
    QHBoxLayout *tiles = row(column);
    // value(0) gives an empty string when no photos were passed, and then the shirt gets no photo
    // at all.
    const QString photo = photos.value(0);
    const GarmentPtr shirt =
        piece(QStringLiteral("Striped knit"), QStringLiteral("merino wool"), QStringLiteral("Arket"),
              GarmentCategory::Tops, {QStringLiteral("#527393"), QStringLiteral("#f5f0e6")},
              photo.isEmpty() ? std::nullopt : std::optional<QString>(photo));
    // The trousers carry a long name and an empty brand, and the coat an empty material, so the
    // tiles show how they handle long and missing text.
    const GarmentPtr trousers =
        piece(QStringLiteral("Wide-leg trousers in a washed cotton twill"), QStringLiteral("cotton twill"),
              QString(), GarmentCategory::Bottoms, {QStringLiteral("#33475c"), QStringLiteral("#c9b38a")});
    const GarmentPtr coat = piece(QStringLiteral("Camel coat"), QString(), QStringLiteral("Toast"),
                                  GarmentCategory::Outer, {QStringLiteral("#b0895c")});
    // The shirt tile is built with false and the other two with true. The third is kept so
    // shootControlsPage can send it an enter event.
    auto *regular = new GarmentTileView(shirt, false);
    // Every tile and mini shares the caller's thumbnail cache, so main can wait for its decoding
    // before grabbing.
    regular->setThumbnails(&thumbnails);
    tiles->addWidget(regular, 1);
    auto *compact = new GarmentTileView(trousers, true);
    compact->setThumbnails(&thumbnails);
    tiles->addWidget(compact, 1);
    auto *hovered = new GarmentTileView(coat, true);
    hovered->setThumbnails(&thumbnails);
    out.hovered = hovered;
    tiles->addWidget(hovered, 1);
    // A mini for each piece, built with 48 and top-aligned, so the row's height does not stretch
    // it.
    for (const GarmentPtr &g : {shirt, trousers, coat}) {
        auto *mini = new GarmentMini(g, 48);
        mini->setThumbnails(&thumbnails);
        tiles->addWidget(mini, 0, Qt::AlignTop);
    }

    column->addWidget(new Eyebrow(QStringLiteral("Colour slots"), Theme::textMuted()));
    // Two starting colours, one written in upper-case hex. The slots are kept in the result so a
    // slot's picker can be opened for the shot.
    auto *slots = new ColourSlots({QStringLiteral("#6f8a4e"), QStringLiteral("#E8DBBF")});
    out.slots = slots;
    column->addWidget(slots);
    // Room under the slots for the picker drawn over the page.
    column->addSpacing(250);

    auto *empty =
        new EmptyState(QStringLiteral("Nothing here yet"),
                       QStringLiteral("Pieces you add from a photo, the form or the chat show up here."),
                       QStringLiteral("Add a piece"), [] {});
    // The minimum height stops the column from squeezing the empty state.
    empty->setMinimumHeight(300);
    auto *emptyFrame = new QWidget;
    auto *emptyRow = new QHBoxLayout(emptyFrame);
    emptyRow->setContentsMargins(0, 0, 0, 0);
    emptyRow->addWidget(empty);
    column->addWidget(emptyFrame);
    // The toast is a child of the page but not in the column's layout, so it is freed with the
    // page. It is shown only in shootControlsPage.
    out.toast = new Toast(page);
    // The final stretch takes any extra height, so the sections keep their spacing when the page
    // is taller than its hint.
    column->addStretch();
    return out;
}

// Stages the page for a still: toast shown, page made the active window, focus on the kept button
// and an enter event on the kept tile. It then grabs the page and draws the picker of the button
// named colourSlot1 onto that grab. It expects the page already built, shown and with its
// thumbnails loaded, as main does. The page is left in this staged state.
QImage shootControlsPage(ControlsPage &controls)
{
    QWidget *page = controls.page;
    // The toast is raised first so the grab below includes it.
    controls.toast->showText(QStringLiteral("Added. You now have 12 pieces."), 60'000);
    // A focus ring shows in the active window only.
    QApplication::setActiveWindow(page);
    // A QPointer reads null once its widget is gone, so that staging step is skipped instead of
    // touching a freed widget.
    if (controls.focused)
        controls.focused->setFocus(Qt::TabFocusReason);
    if (controls.hovered) {
        // The same point (4, 4) serves as the local, window and screen position. sendEvent
        // delivers it at once, so the tile is hovered before the grab.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(controls.hovered, &enter);
    }
    // The picker of the accent, open: a popup window of its own, drawn over
    // the page where it stands.
    QImage shot = page->grab().toImage();
    // If no button has that object name, the page shot is returned without a picker.
    if (auto *slot = controls.slots->findChild<QAbstractButton *>(QStringLiteral("colourSlot1"))) {
        // Clicking the slot is what opens its picker, so picker() is read only afterwards.
        slot->click();
        if (QFrame *picker = controls.slots->picker()) {
            const QImage pickerShot = picker->grab().toImage();
            // The picker's top-left goes 4 pixels below the slot's bottom edge, mapped into page
            // coordinates, so it lands where the popup would stand.
            const QPoint at = slot->mapTo(page, QPoint(0, slot->height() + 4));
            QPainter p(&shot);
            p.setRenderHint(QPainter::Antialiasing);
            // The frame is in logical pixels: the image size is divided by its device pixel ratio,
            // so a 2x grab of 400 by 300 gives a 200 by 150 frame.
            const QRectF frame(at, pickerShot.size() / pickerShot.devicePixelRatio());
            // A popover's own shadow and outline.
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::shadowInk().at(0.12));
            // Compared with the frame, the shadow is 2 pixels wider on each side, starts 2 below
            // its top and ends 6 below its bottom. Once the picker is drawn over it, only the
            // sides and bottom show.
            p.drawRect(frame.translated(0, 3).adjusted(-2, -1, 2, 3));
            // The picker image goes on after the shadow so it covers the shadow's inner part.
            p.drawImage(at, pickerShot);
            p.setPen(QPen(Theme::hairlineStrong().color(), 1));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the 1-pixel pen on the frame's outermost pixels, so the
            // outline stays inside the picker's area.
            p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    return shot;
}
