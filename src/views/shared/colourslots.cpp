#include "views/shared/colourslots.h"

#include "views/shared/focusring.h"
#include "views/shared/hexcolour.h"
#include "views/shared/icons.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Slot row.
constexpr int rowSpacing = Theme::Space::s;
// A filled slot.
constexpr qreal slotSwatch = 22;
constexpr qreal slotSwatchRadius = Theme::Radius::small;
constexpr qreal slotPadLeading = Theme::Space::s;
constexpr qreal slotPadTrailing = Theme::Space::xsPlus;
constexpr qreal slotPadUpDown = Theme::Space::xsPlus;
constexpr qreal slotSpacing = Theme::Space::s;
constexpr qreal removeSide = 18;
// The add capsule.
constexpr qreal addPadAcross = Theme::Space::m;
constexpr qreal addPadUpDown = Theme::Space::sPlus;
constexpr qreal addDashOn = 4;
constexpr qreal addDashOff = 3;
constexpr qreal addSymbolGap = Theme::Space::xs;
// The picker.
constexpr int pickerPadding = Theme::Space::mPlus;
constexpr int pickerSpacing = Theme::Space::sPlus;
constexpr int swatchColumns = 8;
constexpr qreal swatchSide = 30;
constexpr qreal swatchRadius = Theme::Radius::small;
constexpr int swatchSpacing = Theme::Space::xsPlus;
constexpr qreal chosenRing = 2;
constexpr int wheelRowSpacing = Theme::Space::sPlus;
constexpr int spaceAboveWheel = Theme::Space::xxs;
constexpr qreal wellSide = 24;
constexpr qreal smallButtonPoints = Theme::Text::label.points;
constexpr int pickerOffset = Theme::Space::xs;

QFont roleFont()
{
    QFont f = Theme::font(Theme::Text::caption, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

QString digits(const QString &hex)
{
    return hex.mid(1);
}

// A filled slot: swatch, role and name on glass; clicking opens its picker.
class SlotButton : public QAbstractButton
{
public:
    SlotButton(int index, const QString &hex, const QString &name, bool removable, QWidget *parent)
        : QAbstractButton(parent), m_index(index), m_hex(hex), m_name(name)
    {
        setObjectName(QStringLiteral("colourSlot%1").arg(index));
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(QStringLiteral("%1: %2").arg(ColourSlotsModel::roleText(index), name));
        setToolTip(plainToolTip(name));
        if (removable) {
            m_remove = new RemoveButton(this);
            m_remove->setObjectName(QStringLiteral("colourSlotRemove%1").arg(index));
        }
    }

    QAbstractButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override
    {
        const QFontMetricsF role(roleFont());
        const QFontMetricsF name(Theme::font(Theme::Text::body, QFont::DemiBold));
        const qreal textWidth = qMax(role.horizontalAdvance(ColourSlotsModel::roleText(m_index).toUpper()),
                                     name.horizontalAdvance(m_name));
        qreal w = slotPadLeading + slotSwatch + slotSpacing + textWidth + slotPadTrailing;
        if (m_remove)
            w += slotSpacing + removeSide;
        const qreal h = qMax(slotSwatch, role.height() + name.height()) + 2 * slotPadUpDown;
        return QSize(qCeil(w), qCeil(h));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_remove)
            m_remove->setGeometry(QRectF(width() - slotPadTrailing - removeSide, (height() - removeSide) / 2,
                                         removeSide, removeSide)
                                      .toRect());
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const qreal radius = r.height() / 2;
        Theme::paintGlass(p, r, radius, QColor(), underMouse() || isDown() ? 1 : 0);

        const QRectF swatch(slotPadLeading, (r.height() - slotSwatch) / 2, slotSwatch, slotSwatch);
        p.setPen(Qt::NoPen);
        p.setBrush(colourFromHex(m_hex));
        p.drawPath(Theme::roundedRect(swatch, slotSwatchRadius));
        Theme::strokeInside(p, swatch, slotSwatchRadius, Theme::hairline());

        const QFontMetricsF role(roleFont());
        const QFont nameFont = Theme::font(Theme::Text::body, QFont::DemiBold);
        const QFontMetricsF name(nameFont);
        const qreal x = swatch.right() + slotSpacing;
        const qreal top = (r.height() - role.height() - name.height()) / 2;
        p.setFont(roleFont());
        p.setPen(Theme::textFaint().color());
        p.drawText(QPointF(x, top + role.ascent()), ColourSlotsModel::roleText(m_index).toUpper());
        p.setFont(nameFont);
        p.setPen(Theme::text().color());
        p.drawText(QPointF(x, top + role.height() + name.ascent()), m_name);

        if (focusring::shows(this))
            Theme::paintFocusRing(p, r, radius);
    }

private:
    // The small cross that takes a colour out.
    class RemoveButton : public QAbstractButton
    {
    public:
        explicit RemoveButton(QWidget *parent) : QAbstractButton(parent)
        {
            setFocusPolicy(Qt::TabFocus);
            setToolTip(QStringLiteral("Remove"));
            setAccessibleName(QStringLiteral("Remove"));
            setFixedSize(qCeil(removeSide), qCeil(removeSide));
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            if (isDown() || underMouse()) {
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::inkTint().color());
                p.drawEllipse(QRectF(rect()));
            }
            Icons::paint(p, QStringLiteral("xmark"), QRectF(rect()), 9, Theme::textFaint());
            if (focusring::shows(this))
                Theme::paintFocusRing(p, QRectF(rect()), removeSide / 2);
        }
    };

    int m_index;
    QString m_hex;
    QString m_name;
    QAbstractButton *m_remove = nullptr;
};

// The dashed capsule that adds the main colour or an accent.
class AddButton : public QAbstractButton
{
public:
    AddButton(int index, QWidget *parent)
        : QAbstractButton(parent), m_label(ColourSlotsModel::addLabel(index))
    {
        setObjectName(QStringLiteral("colourSlotAdd"));
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
        setAccessibleName(m_label);
    }

    QString label() const { return m_label; }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        const qreal symbol = fm.height();
        return QSize(qCeil(2 * addPadAcross + symbol + addSymbolGap + fm.horizontalAdvance(m_label)),
                     qCeil(2 * addPadUpDown + fm.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const qreal radius = r.height() / 2;
        if (isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::inkTint().color());
            p.drawPath(Theme::roundedRect(r, radius));
        }
        QPen pen(Theme::hairlineStrong().color(), Theme::hairlineWidth);
        pen.setDashPattern({addDashOn / Theme::hairlineWidth, addDashOff / Theme::hairlineWidth});
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal half = Theme::hairlineWidth / 2;
        p.drawPath(Theme::roundedRect(r.adjusted(half, half, -half, -half), radius - half));

        const QFontMetricsF fm(font());
        const qreal symbol = fm.height();
        const QRectF symbolRect(addPadAcross, (r.height() - symbol) / 2, symbol, symbol);
        Icons::paint(p, QStringLiteral("plus"), symbolRect, 12.5, Theme::textMuted());
        p.setFont(font());
        p.setPen(Theme::textMuted().color());
        p.drawText(QRectF(symbolRect.right() + addSymbolGap, 0, r.width(), r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
        if (focusring::shows(this))
            Theme::paintFocusRing(p, r, radius);
    }

private:
    QString m_label;
};

// One palette swatch in the picker; ringed in ink when the slot holds it.
class SwatchButton : public QAbstractButton
{
public:
    SwatchButton(const PaletteOption &option, bool chosen, QWidget *parent)
        : QAbstractButton(parent), m_hex(option.hex), m_chosen(chosen)
    {
        setObjectName(QStringLiteral("colourSwatch_%1").arg(digits(option.hex)));
        setFocusPolicy(Qt::TabFocus);
        setToolTip(plainToolTip(option.name));
        setAccessibleName(option.name);
        setCheckable(true);
        setChecked(chosen);
        setFixedSize(qCeil(swatchSide), qCeil(swatchSide));
    }

    bool isChosen() const { return m_chosen; }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(colourFromHex(m_hex));
        p.drawPath(Theme::roundedRect(r, swatchRadius));
        if (m_chosen)
            Theme::strokeInside(p, r, swatchRadius, Theme::ink(), chosenRing);
        else
            Theme::strokeInside(p, r, swatchRadius, Theme::hairline());
        if (focusring::shows(this))
            Theme::paintFocusRing(p, r, swatchRadius);
    }

private:
    QString m_hex;
    bool m_chosen;
};

// The colour well: shows the wheel's colour and opens the colour dialog.
class WellButton : public QAbstractButton
{
public:
    explicit WellButton(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("colourWheelWell"));
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Colour wheel"));
        setFixedSize(qCeil(wellSide), qCeil(wellSide));
    }
    void setColor(const QColor &color)
    {
        m_colour = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // A hue ring around the chosen colour, so it reads as a wheel.
        QConicalGradient hues(r.center(), 90);
        const int steps = 6;
        for (int i = 0; i <= steps; ++i)
            hues.setColorAt(qreal(i) / steps, QColor::fromHsvF(float(i % steps) / steps, 0.55f, 0.9f));
        p.setPen(Qt::NoPen);
        p.setBrush(hues);
        p.drawEllipse(r);
        const qreal inset = wellSide / 5;
        p.setBrush(m_colour.isValid() ? m_colour : Theme::placeholder().color());
        p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
        p.setPen(QPen(Theme::hairlineStrong().color(), Theme::hairlineWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        if (focusring::shows(this))
            Theme::paintFocusRing(p, r, wellSide / 2);
    }

private:
    QColor m_colour;
};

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
    // Keyboard focus stays on the row when a slot it sat on is rebuilt.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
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
    QWidget *firstFocus = nullptr;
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
            if (!firstFocus)
                firstFocus = slot;
            break;
        }
        case ColourSlotsModel::SlotKind::Add: {
            auto *add = new AddButton(i, this);
            connect(add, &QAbstractButton::clicked, this,
                    [this, i] { perform([i](ColourSlotsModel &m) { m.add(i); }); });
            m_row->addWidget(add);
            if (!firstFocus)
                firstFocus = add;
            break;
        }
        case ColourSlotsModel::SlotKind::Nothing:
            break;
        }
    }
    m_row->addStretch(1);
    if (hadFocus && firstFocus)
        firstFocus->setFocus(Qt::OtherFocusReason);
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
    auto *frame = new QFrame(this, Qt::Popup);
    frame->setObjectName(QStringLiteral("colourPicker"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setAccessibleName(ColourSlotsModel::pickerTitle(i));
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Theme::surface());
    frame->setPalette(pal);
    frame->setFrameShape(QFrame::NoFrame);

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
        auto *swatch = new SwatchButton(option, m_model.isChosen(option, i), frame);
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

    // Below its slot, like a popover from the slot's bounds.
    QWidget *anchor = m_row->itemAt(i) ? m_row->itemAt(i)->widget() : this;
    frame->adjustSize();
    frame->move(anchor->mapToGlobal(QPoint(0, anchor->height() + pickerOffset)));
    frame->show();
    if (auto *first = frame->findChild<QAbstractButton *>())
        first->setFocus(Qt::PopupFocusReason);
}

void ColourSlots::closePicker()
{
    if (!m_picker)
        return;
    m_closingPicker = true;
    QFrame *frame = m_picker;
    m_picker = nullptr;
    m_pickerIndex = -1;
    frame->close();
    m_closingPicker = false;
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
    m_model.dismissPicker();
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
