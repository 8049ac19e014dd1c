#include "views/shared/colourslots.h"

#include "views/shared/addbutton.h"
#include "views/shared/focusrule.h"
#include "views/shared/keptplace.h"
#include "views/shared/plaintext.h"
#include "views/shared/popover.h"
#include "views/shared/slotbutton.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"
#include "views/shared/wellbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using colourslots::AddButton;
using colourslots::SlotButton;
using colourslots::WellButton;

// Slot row.
constexpr int rowSpacing = Theme::Space::s;
// The picker.
constexpr int pickerPadding = Theme::Space::mPlus;
constexpr int pickerSpacing = Theme::Space::sPlus;
constexpr int swatchColumns = 8;
constexpr qreal swatchSide = 30;
constexpr qreal chosenRing = 2;
constexpr int swatchSpacing = Theme::Space::xsPlus;
constexpr int wheelRowSpacing = Theme::Space::sPlus;
constexpr int spaceAboveWheel = Theme::Space::xxs;
constexpr qreal smallButtonPoints = Theme::Text::label.points;
constexpr int pickerOffset = Theme::Space::xs;

} // namespace

ColourSlots::ColourSlots(const QStringList &colors, QWidget *parent)
    : QWidget(parent), m_model(colors), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("colourSlots"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(rowSpacing);
    rebuild();
}

ColourSlots::~ColourSlots()
{
    m_closingPicker = true;
    delete m_picker;
    delete m_wheelDialog;
}

void ColourSlots::setColors(const QStringList &colors)
{
    if (colors == m_model.colors())
        return;
    m_model.setColors(colors);
    if (m_model.open() && *m_model.open() >= colors.size())
        m_model.dismissPicker();
    rebuild();
    syncPicker();
}

void ColourSlots::setWheel(const QColor &color)
{
    m_model.setWheel(color);
    if (m_picker) {
        if (auto *well = m_picker->findChild<QAbstractButton *>(QStringLiteral("colourWheelWell")))
            static_cast<WellButton *>(well)->setColor(color);
    }
}

void ColourSlots::perform(const std::function<void(ColourSlotsModel &)> &action)
{
    const QStringList before = m_model.colors();
    action(m_model);
    const bool changed = m_model.colors() != before;
    if (changed)
        rebuild();
    syncPicker();
    if (changed)
        Q_EMIT colorsChanged(m_model.colors());
}

void ColourSlots::rebuild()
{
    // Keyboard focus stays at its place in the row when the slot it sat on
    // is rebuilt.
    const qsizetype focusedAt = keptplace::holding(slotWidgets(), QApplication::focusWidget());
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // A slot may be the sender of the click being handled.
        if (QWidget *w = item->widget()) {
            w->hide();
            // Nameless until it is gone, so lookups by name find the new one.
            w->setObjectName(QString());
            for (QObject *child : w->children())
                child->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < ColourSlotsModel::slotCount; ++i) {
        switch (m_model.slotKind(i)) {
        case ColourSlotsModel::SlotKind::Filled: {
            auto *slot = new SlotButton(i, m_model.colors().at(i), m_model.colourNameAt(i),
                                        m_model.showsRemove(), this);
            connect(slot, &QAbstractButton::clicked, this,
                    [this, i] { perform([i](ColourSlotsModel &m) { m.showPicker(i); }); });
            if (QAbstractButton *remove = slot->removeButton())
                connect(remove, &QAbstractButton::clicked, this,
                        [this, i] { perform([i](ColourSlotsModel &m) { m.remove(i); }); });
            m_row->addWidget(slot);
            break;
        }
        case ColourSlotsModel::SlotKind::Add: {
            auto *add = new AddButton(i, this);
            connect(add, &QAbstractButton::clicked, this,
                    [this, i] { perform([i](ColourSlotsModel &m) { m.add(i); }); });
            m_row->addWidget(add);
            break;
        }
        case ColourSlotsModel::SlotKind::Nothing:
            break;
        }
    }
    m_row->addStretch(1);
    // Shown at once rather than on the next pass of the event loop, so the
    // row is laid out now and a picker this change opens sits under its slot.
    if (isVisible()) {
        for (int k = 0; k < m_row->count(); ++k) {
            if (QWidget *w = m_row->itemAt(k)->widget())
                w->show();
        }
    }
    taborder::refollow(this);
    if (focusedAt >= 0)
        focusSlot(int(focusedAt));
}

QList<QWidget *> ColourSlots::slotWidgets() const
{
    QList<QWidget *> widgets;
    for (int k = 0; k < m_row->count(); ++k) {
        if (QWidget *w = m_row->itemAt(k)->widget())
            widgets.append(w);
    }
    return widgets;
}

void ColourSlots::focusSlot(int index)
{
    const QList<QWidget *> widgets = slotWidgets();
    if (QWidget *slot = widgets.value(keptplace::after(widgets.size(), index)))
        focusrule::settle(slot, this, Qt::PopupFocusReason);
}

void ColourSlots::syncPicker()
{
    const std::optional<int> open = m_model.open();
    // A picker shows only for a slot that is there.
    if (!open || *open >= m_model.colors().size()) {
        closePicker();
        return;
    }
    if (m_picker && m_pickerIndex == *open)
        return;
    closePicker();
    openPicker(*open);
}

void ColourSlots::openPicker(int i)
{
    auto *frame = new Popover(this);
    frame->setObjectName(QStringLiteral("colourPicker"));
    frame->setAccessibleName(ColourSlotsModel::pickerTitle(i));

    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(pickerPadding, pickerPadding, pickerPadding, pickerPadding);
    column->setSpacing(pickerSpacing);

    auto *title = new TextBlock(ColourSlotsModel::pickerTitle(i), Theme::font(Theme::Text::body, QFont::Bold),
                                Theme::text(), frame);
    title->setObjectName(QStringLiteral("colourPickerTitle"));
    title->setSingleLine(true);
    column->addWidget(title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(swatchSpacing);
    grid->setVerticalSpacing(swatchSpacing);
    const QList<PaletteOption> &palette = PaletteOption::all();
    for (int k = 0; k < palette.size(); ++k) {
        const PaletteOption option = palette.at(k);
        const bool chosen = m_model.isChosen(option, i);
        // Ringed in ink when the slot holds it.
        auto *swatch = new SwatchButton(option.hex, swatchSide, chosen ? chosenRing : Theme::hairlineWidth,
                                        chosen ? Theme::ink() : Theme::hairline(), frame);
        swatch->setObjectName(QStringLiteral("colourSwatch_%1").arg(option.hex.mid(1)));
        swatch->setToolTip(plainToolTip(option.name));
        swatch->setAccessibleName(option.name);
        swatch->setCheckable(true);
        swatch->setChecked(chosen);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, option, i] { perform([&](ColourSlotsModel &m) { m.pick(option, i); }); });
        grid->addWidget(swatch, k / swatchColumns, k % swatchColumns);
    }
    column->addLayout(grid);

    column->addSpacing(spaceAboveWheel);
    auto *wheelRow = new QHBoxLayout;
    wheelRow->setSpacing(wheelRowSpacing);
    auto *well = new WellButton(frame);
    well->setColor(m_model.wheel());
    connect(well, &QAbstractButton::clicked, this, &ColourSlots::openWheelDialog);
    wheelRow->addWidget(well);
    auto *something =
        new TextBlock(QStringLiteral("Something else"), Theme::font(Theme::Text::label, QFont::Normal),
                      Theme::textMuted(), frame);
    something->setSingleLine(true);
    wheelRow->addWidget(something, 0, Qt::AlignVCenter);
    wheelRow->addStretch(1);
    auto *use =
        new TWButton(QStringLiteral("Use it"), TWButtonVariant::Secondary, smallButtonPoints, false, frame);
    use->setObjectName(QStringLiteral("colourWheelUse"));
    connect(use, &QAbstractButton::clicked, this,
            [this, i] { perform([i](ColourSlotsModel &m) { m.useWheel(i); }); });
    wheelRow->addWidget(use);
    column->addLayout(wheelRow);

    if (m_model.showsMakeMain(i)) {
        auto *makeMain = new TWButton(QStringLiteral("Make this the main colour"), TWButtonVariant::Secondary,
                                      smallButtonPoints, false, frame);
        makeMain->setObjectName(QStringLiteral("colourMakeMain"));
        connect(makeMain, &QAbstractButton::clicked, this,
                [this, i] { perform([i](ColourSlotsModel &m) { m.makeMain(i); }); });
        column->addWidget(makeMain, 0, Qt::AlignLeft);
    }

    frame->installEventFilter(this);
    m_picker = frame;
    m_pickerIndex = i;

    // Below its slot, which takes the focus back as it goes. A slot just
    // made (the one an add opens) has its place only once the row is laid out.
    m_row->activate();
    QWidget *anchor = m_row->itemAt(i) ? m_row->itemAt(i)->widget() : this;
    frame->adjustSize();
    frame->popUp(anchor, pickerOffset, Popover::Align::Start);
}

void ColourSlots::closePicker()
{
    if (!m_picker)
        return;
    m_closingPicker = true;
    Popover *frame = m_picker;
    const int index = m_pickerIndex;
    m_picker = nullptr;
    m_pickerIndex = -1;
    const QPointer<QWidget> starter = frame->anchor();
    frame->close();
    m_closingPicker = false;
    // What it picked made the row anew: the control at the slot's place
    // stands in for the slot that opened it.
    if (!focusrule::takesFocus(starter))
        focusSlot(index);
}

bool ColourSlots::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == m_picker.data())
        pickerHidden();
    return QWidget::eventFilter(watched, event);
}

void ColourSlots::pickerHidden()
{
    // Our own closing already settled the state; the colour dialog keeps the
    // picker's choice alive and brings it back.
    if (m_closingPicker)
        return;
    m_picker = nullptr;
    m_pickerIndex = -1;
    if (m_wheelDialog)
        return;
    // A colour the picker's opening added goes again. The focus went back
    // to the slot as the picker hid, and stays at its place (the add
    // capsule when the colour went).
    perform([](ColourSlotsModel &m) { m.dismissPicker(); });
}

void ColourSlots::openWheelDialog()
{
    if (m_wheelDialog)
        return;
    auto *dialog = new QColorDialog(m_model.wheel(), window());
    dialog->setObjectName(QStringLiteral("colourWheelDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    m_wheelDialog = dialog;
    connect(dialog, &QColorDialog::currentColorChanged, this, &ColourSlots::setWheel);
    connect(dialog, &QColorDialog::colorSelected, this, &ColourSlots::setWheel);
    connect(dialog, &QDialog::finished, this, [this, before = m_model.wheel()](int result) {
        m_wheelDialog = nullptr;
        // Cancelling puts the wheel back where it was.
        if (result != QDialog::Accepted)
            setWheel(before);
        // The picker went away while the dialog was up; show it again with
        // the wheel's new colour.
        if (m_model.open() && !m_picker)
            openPicker(*m_model.open());
    });
    dialog->open();
}
