/*
 * Paints the parts of a piece's page with QPainter, using Theme metrics: colour capsules, the
 * details card, tag chips with their remove crosses, the dashed Add tag button, the tag entry
 * field and pair thumbnails. Each widget's sizeHint is built from the same constants and font
 * metrics its paintEvent uses to place things, so the two must change together. Setters store the
 * data, refresh the accessible text, then call updateGeometry and update, so the layout asks for
 * the size again before the repaint. AddTagButton and PairButton also click on Return, Enter or
 * Space.
 */
#include "views/closet/itemdetailparts.h"

#include "model/colourname.h"
#include "views/shared/focusring.h"
#include "views/shared/garmentmini.h"
#include "views/shared/hexcolour.h"
#include "views/shared/icons.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace itemdetailparts {

namespace {

// Colour chips.
constexpr int swatchSide = 16;
constexpr qreal swatchRadius = Theme::Radius::tiny;
constexpr int chipGap = Theme::Space::xsPlus;
constexpr int colourPadX = Theme::Space::sPlus;
constexpr int colourPadY = Theme::Space::xs;

// Details rows.
constexpr qreal symbolPoints = 15;
constexpr int rowPadX = Theme::Space::lPlus;
constexpr int rowPadY = Theme::Space::m;
constexpr int rowGap = Theme::Space::m;
constexpr int symbolFrame = 20;
// Fixed width of the label column; longer labels are elided to it.
constexpr int labelFrame = 110;

// Tags.
constexpr qreal tagPoints = Theme::Text::body.points;
constexpr int tagPadLeading = Theme::Space::m;
constexpr int tagPadTrailing = Theme::Space::xsPlus;
constexpr int tagPadY = Theme::Space::xsPlus;
// Side of the square remove button; TagChip reserves exactly this much in its width and height.
constexpr int removeSide = 18;
constexpr qreal removePoints = 10;
constexpr int addPadX = Theme::Space::m;
constexpr int addPadY = Theme::Space::xsPlus;
constexpr qreal dash = 3;
// Used both as TagField's fixed width and as its size hint width.
constexpr int fieldWidth = 120;

// Pairs.
constexpr qreal pairSide = 72;
constexpr qreal pairRadius = Theme::Radius::small;

QFont colourFont()
{
    return Theme::font(Theme::Text::label);
}
QFont tagFont()
{
    return Theme::font(Theme::Text::body, QFont::DemiBold);
}
QFont labelFont()
{
    return Theme::font(Theme::Text::body);
}
QFont valueFont()
{
    return Theme::font(Theme::Text::callout, QFont::DemiBold);
}

// Padding on both sides, the 16-pixel swatch, a gap, then the colour name's advance. With a
// 40-pixel name this is 2·colourPadX + 16 + chipGap + 40.
int colourChipWidth(const QFontMetrics &fm, const QString &hex)
{
    return colourPadX + swatchSide + chipGap + fm.horizontalAdvance(colourName(hex)) + colourPadX;
}

// Each row is as tall as the taller font or the scaled symbol (rounded up), plus padding above and
// below. Every row shares this height, so paintEvent places row i at i·h.
int rowHeight()
{
    const int text = qMax(QFontMetrics(valueFont()).height(), QFontMetrics(labelFont()).height());
    return qMax(text, qCeil(symbolPoints * Theme::iconScale)) + 2 * rowPadY;
}

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

// --- ColourChips ---

ColourChips::ColourChips(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colourChips"));
    // Height comes only from sizeHint; the width grows with the colour names.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ColourChips::setColours(const QStringList &hexes)
{
    m_hexes = hexes;
    QStringList names;
    for (const QString &hex : hexes)
        names << colourName(hex);
    setAccessibleName(QStringLiteral("Colours"));
    // Names are listed in chip order. With no colours the description is empty.
    setAccessibleDescription(names.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QSize ColourChips::sizeHint() const
{
    // Without this early return, the empty case would yield a width of -chipGap from the
    // subtraction below.
    if (m_hexes.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(colourFont());
    int width = 0;
    for (const QString &hex : m_hexes)
        width += colourChipWidth(fm, hex) + chipGap;
    // Each chip adds its gap and the last one is taken back. Chips 60 and 80 wide give 60 +
    // chipGap + 80.
    return QSize(width - chipGap, qMax(swatchSide, fm.height()) + 2 * colourPadY);
}

void ColourChips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = colourFont();
    const QFontMetrics fm(font);
    p.setFont(font);
    // Chips take the hint's height, not the widget's, so their outline matches what the layout was
    // asked for.
    const qreal height = sizeHint().height();
    qreal x = 0;
    for (const QString &hex : m_hexes) {
        const qreal w = colourChipWidth(fm, hex);
        const QRectF chip(x, 0, w, height);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::inkTint().color());
        // A radius of half the height rounds the ends into a capsule.
        p.drawPath(Theme::roundedRect(chip, height / 2));
        const QRectF swatch(x + colourPadX, (height - swatchSide) / 2, swatchSide, swatchSide);
        p.setBrush(colourFromHex(hex));
        p.drawPath(Theme::roundedRect(swatch, swatchRadius));
        Theme::strokeInside(p, swatch, swatchRadius, Theme::hairline().color());
        p.setPen(Theme::textSecondary().color());
        // Text starts after the swatch and gap. colourChipWidth already counted the name's
        // advance, so the name ends before the trailing padding.
        p.drawText(QRectF(swatch.right() + chipGap, 0, w, height), Qt::AlignLeft | Qt::AlignVCenter,
                   colourName(hex));
        x += w + chipGap;
    }
}

// --- DetailsCard ---

DetailsCard::DetailsCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("detailsCard"));
    setAccessibleName(QStringLiteral("Details"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DetailsCard::setRows(const QList<itemdetail::Row> &rows)
{
    m_rows = rows;
    QStringList lines;
    for (const itemdetail::Row &row : rows)
        lines << row.label + QStringLiteral(": ") + row.value;
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    updateGeometry();
    update();
}

QSize DetailsCard::sizeHint() const
{
    // The extra 120 is the value column's preferred width. At this width, room in paintEvent works
    // out to exactly 120. Height is rows × rowHeight, so no rows gives a height of 0.
    return QSize(2 * rowPadX + symbolFrame + labelFrame + 2 * rowGap + 120, int(m_rows.size()) * rowHeight());
}

QSize DetailsCard::minimumSizeHint() const
{
    // Drops the 120, leaving the value column zero width at the minimum.
    return QSize(2 * rowPadX + symbolFrame + labelFrame + 2 * rowGap, sizeHint().height());
}

void DetailsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -1);
    Theme::paintRaisedSurface(p, card, Theme::background().color(), Theme::Radius::card);

    const int h = rowHeight();
    const QFont label = labelFont();
    const QFont value = valueFont();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const itemdetail::Row &row = m_rows[i];
        const qreal top = qreal(i) * h;
        // A hairline sits at the top of every row but the first, across the full card width.
        if (i > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::hairline().color());
            p.drawRect(QRectF(card.left(), top, card.width(), Theme::hairlineWidth));
        }
        qreal x = rowPadX;
        Icons::paint(p, row.symbol, QRectF(x, top, symbolFrame, h), symbolPoints, Theme::textMuted().color());
        // x steps through the symbol column and then the label column, each followed by rowGap.
        x += symbolFrame + rowGap;
        p.setFont(label);
        p.setPen(Theme::textMuted().color());
        p.drawText(QRectF(x, top, labelFrame, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(label).elidedText(row.label, Qt::ElideRight, labelFrame));
        x += labelFrame + rowGap;
        // The room left between the label column and the right padding. The value is right-aligned
        // and elided to it.
        const qreal room = card.right() - rowPadX - x;
        p.setFont(value);
        p.setPen(Theme::text().color());
        p.drawText(QRectF(x, top, room, h), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(value).elidedText(row.value, Qt::ElideRight, room));
    }
}

// --- RemoveTagButton ---

RemoveTagButton::RemoveTagButton(const QString &tag, QWidget *parent) : QAbstractButton(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("removeTag"));
    setAccessibleName(QStringLiteral("Remove ") + tag);
    setToolTip(plainToolTip(QStringLiteral("Remove ") + tag));
    // Reached by Tab, but a mouse click does not move focus to it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Fixed so that it fills the slot TagChip reserves for it.
    setFixedSize(removeSide, removeSide);
}

QSize RemoveTagButton::sizeHint() const
{
    return QSize(removeSide, removeSide);
}

void RemoveTagButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // A filled circle shows only on hover or press.
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::hairline().color());
        p.drawEllipse(r);
    }
    Icons::paint(p, QStringLiteral("xmark"), r, removePoints,
                 (underMouse() ? Theme::textSecondary() : Theme::textFaint()).color());
    if (focusring::shows(this))
        Theme::paintFocusRing(p, r, r.height() / 2);
}

// --- TagChip ---

TagChip::TagChip(const QString &tag, QWidget *parent) : QWidget(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("tagChip"));
    setAccessibleName(tag);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Child of the chip, so deleting the chip deletes the button too.
    m_remove = new RemoveTagButton(tag, this);
}

QSize TagChip::sizeHint() const
{
    const QFontMetrics fm(tagFont());
    // Leading pad, text, gap, remove button, trailing pad. The height fits the taller of the text
    // and the button, plus padding.
    return QSize(tagPadLeading + fm.horizontalAdvance(m_tag) + chipGap + removeSide + tagPadTrailing,
                 qMax(fm.height(), removeSide) + 2 * tagPadY);
}

void TagChip::resizeEvent(QResizeEvent *)
{
    // Pins the button to the right edge and centres it vertically, whatever size the layout gives.
    m_remove->move(width() - tagPadTrailing - removeSide, (height() - removeSide) / 2);
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::inkTint().color());
    p.drawPath(Theme::roundedRect(r, r.height() / 2));
    Theme::strokeInside(p, r, r.height() / 2, Theme::hairline().color());
    p.setFont(tagFont());
    p.setPen(Theme::textSecondary().color());
    // The text box ends before the gap and the button, so the tag never runs under the cross.
    p.drawText(QRectF(tagPadLeading, 0, r.width() - tagPadLeading - tagPadTrailing - removeSide - chipGap,
                      r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_tag);
}

// --- AddTagButton ---

AddTagButton::AddTagButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("addTagButton"));
    setAccessibleName(QStringLiteral("Add tag"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AddTagButton::sizeHint() const
{
    const QFontMetrics fm(tagFont());
    // Rounded up here; paintEvent uses the same unrounded size, so the hint never falls short.
    const int symbol = qCeil(tagPoints * Theme::iconScale);
    return QSize(addPadX + symbol + chipGap + fm.horizontalAdvance(QStringLiteral("Add tag")) + addPadX,
                 qMax(fm.height(), symbol) + 2 * addPadY);
}

void AddTagButton::keyPressEvent(QKeyEvent *event)
{
    // Clicks at once on the key press. Any other key goes to the base class.
    if (isActivationKey(event->key())) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AddTagButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset half a pixel so a stroke centred on the path edge stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::inkTint().color());
        p.drawPath(Theme::roundedRect(r, r.height() / 2));
    }
    QPen pen(Theme::hairlineStrong().color(), Theme::hairlineWidth);
    // Qt measures dash lengths in pen widths, so this is 3 widths on and 3 off.
    pen.setDashPattern({dash, dash});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(Theme::roundedRect(r, r.height() / 2));

    const QColor ink = Theme::accentDeep().color();
    const qreal symbol = tagPoints * Theme::iconScale;
    Icons::paint(p, QStringLiteral("plus"), QRectF(addPadX, (height() - symbol) / 2, symbol, symbol),
                 tagPoints, ink);
    p.setFont(tagFont());
    p.setPen(ink);
    p.drawText(QRectF(addPadX + symbol + chipGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Add tag"));
    if (focusring::shows(this))
        Theme::paintFocusRing(p, QRectF(rect()), height() / 2.0);
}

// --- TagField ---

TagField::TagField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("tagField"));
    setAccessibleName(QStringLiteral("New tag"));
    setPlaceholderText(QStringLiteral("tag name"));
    setFont(tagFont());
    // The frame is off and the base transparent, so the capsule drawn in paintEvent shows behind
    // the text.
    setFrame(false);
    setTextMargins(addPadX, addPadY, addPadX, addPadY);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFixedWidth(fieldWidth);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
}

QSize TagField::sizeHint() const
{
    return QSize(fieldWidth, QFontMetrics(tagFont()).height() + 2 * addPadY + 2);
}

void TagField::keyPressEvent(QKeyEvent *event)
{
    // Escape emits cancelled and is not passed to QLineEdit.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TagField::paintEvent(QPaintEvent *event)
{
    {
        // This painter is scoped to end before QLineEdit::paintEvent opens its own painter on the
        // same widget, since only one painter may be active on a device.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::background().color());
        p.drawPath(Theme::roundedRect(r, r.height() / 2));
        Theme::strokeInside(p, r, r.height() / 2, Theme::sageMark().color());
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Theme::text().color());
    pal.setColor(QPalette::PlaceholderText, Theme::textFaint().color());
    // setPalette queues another repaint, so it runs only when a Theme colour actually differs;
    // otherwise each paint would schedule the next.
    if (pal != palette())
        setPalette(pal);
    QLineEdit::paintEvent(event);
}

// --- PairButton ---

PairButton::PairButton(GarmentPtr garment, PhotoThumbnails *thumbnails, QWidget *parent)
    : QAbstractButton(parent), m_garment(std::move(garment)),
      m_thumbnails(thumbnails ? thumbnails : &PhotoThumbnails::shared())
{
    setObjectName(QStringLiteral("pairing"));
    setAccessibleName(m_garment->name());
    setToolTip(plainToolTip(m_garment->name()));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Repaints when thumbnails are ready. m_thumbnails is the shared cache when the caller passed
    // null.
    connect(m_thumbnails, &PhotoThumbnails::ready, this, qOverload<>(&QWidget::update));
}

QSize PairButton::sizeHint() const
{
    return garmentmini::size(pairSide).toSize() + QSize(0, 1);
}

void PairButton::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key())) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PairButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Drawn at 80% opacity while pressed.
    if (isDown())
        p.setOpacity(0.8);
    garmentmini::paint(p, QRectF(rect()), *m_garment, pairSide, m_thumbnails);
    if (hasFocus()) {
        // Opacity is reset so the focus ring is not dimmed. The ring circles the pairSide square,
        // centred horizontally at the top.
        p.setOpacity(1);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::paintFocusRing(p, QRectF((width() - pairSide) / 2, 0, pairSide, pairSide), pairRadius);
    }
}

} // namespace itemdetailparts
