#include "views/shared/themedpicker.h"

#include "views/shared/fieldframe.h"
#include "views/shared/icons.h"
#include "views/shared/theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QtMath>

namespace {

constexpr qreal rowPadUpDown = Theme::Space::s;
constexpr qreal rowInset = Theme::Space::xs;
constexpr qreal checkPoints = 11;

// A row of the open list: the text in the picker's font, the chosen row
// checked in the accent, the current row on the accent's tint.
class PickerRowDelegate : public QStyledItemDelegate
{
public:
    PickerRowDelegate(ThemedPicker *picker) : QStyledItemDelegate(picker), m_picker(picker) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics fm(m_picker->font());
        const qreal check = checkPoints * Theme::iconScale;
        const int width = qCeil(fm.horizontalAdvance(index.data().toString()) +
                                2 * m_picker->metrics().padAcross + check + Theme::Space::s);
        Q_UNUSED(option);
        return QSize(width, qCeil(fm.height() + 2 * rowPadUpDown));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(rowInset, 1, -rowInset, -1);
        const bool current = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        if (current) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::accentTint().color());
            p->drawPath(Theme::roundedRect(row, Theme::Radius::small));
        }
        const qreal pad = m_picker->metrics().padAcross - rowInset;
        const qreal check = checkPoints * Theme::iconScale;
        const QRectF mark(row.right() - pad - check, row.center().y() - check / 2, check, check);
        if (index.row() == m_picker->currentIndex())
            Icons::paint(*p, QStringLiteral("checkmark"), mark, checkPoints, Theme::accent().color());
        const QRectF text(row.left() + pad, row.top(), mark.left() - Theme::Space::s - row.left() - pad,
                          row.height());
        p->setFont(m_picker->font());
        p->setPen(current ? Theme::accentDeep().color() : Theme::text().color());
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(m_picker->font())
                        .elidedText(index.data().toString(), Qt::ElideRight, int(text.width())));
        p->restore();
    }

private:
    ThemedPicker *m_picker;
};

} // namespace

ThemedPicker::ThemedPicker(QWidget *parent) : ThemedPicker(Metrics{}, parent) {}

ThemedPicker::ThemedPicker(Metrics metrics, QWidget *parent) : QComboBox(parent), m_metrics(metrics)
{
    setFont(Theme::font(m_metrics.points));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setItemDelegate(new PickerRowDelegate(this));
    stylePopup();
}

void ThemedPicker::stylePopup()
{
    // The list's own frame and colours come from the application palette;
    // the rows are the delegate's.
    QAbstractItemView *list = view();
    list->setFont(font());
    list->setMouseTracking(true);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, Theme::surface().color());
    pal.setColor(QPalette::Window, Theme::surface().color());
    pal.setColor(QPalette::Highlight, Theme::accentTint().color());
    pal.setColor(QPalette::HighlightedText, Theme::accentDeep().color());
    list->setPalette(pal);
}

QSize ThemedPicker::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(QComboBox::sizeHint().width(), qCeil(fm.height() + 2 * m_metrics.padUpDown));
}

QSize ThemedPicker::minimumSizeHint() const
{
    return QSize(QComboBox::minimumSizeHint().width(), sizeHint().height());
}

void ThemedPicker::showPopup()
{
    stylePopup(); // the appearance may have changed since the last opening
    QComboBox::showPopup();
}

void ThemedPicker::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
}

void ThemedPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    FieldFrame::paintFrame(p, r, isEnabled(), hasFocus());
    const qreal chevron = chevronPoints * Theme::iconScale;
    const QRectF mark(r.right() - m_metrics.padAcross - chevron, r.center().y() - chevron / 2, chevron,
                      chevron);
    Icons::paint(p, QStringLiteral("chevron.down"), mark, chevronPoints, Theme::textMuted().color());
    const QRectF text(r.left() + m_metrics.padAcross, r.top(),
                      mark.left() - Theme::Space::s - r.left() - m_metrics.padAcross, r.height());
    p.setFont(font());
    p.setPen(Theme::text().color());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(currentText(), Qt::ElideRight, int(text.width())));
}
