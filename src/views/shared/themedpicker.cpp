#include "views/shared/themedpicker.h"

#include "views/shared/fieldframe.h"
#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/keyrule.h"
#include "views/shared/pickeraccessible.h"
#include "views/shared/pickerrowdelegate.h"
#include "views/shared/popover.h"
#include "views/shared/theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QtMath>

ThemedPicker::ThemedPicker(QWidget *parent) : ThemedPicker(Metrics{}, parent) {}

ThemedPicker::ThemedPicker(Metrics metrics, QWidget *parent) : QComboBox(parent), m_metrics(metrics)
{
    pickeraccessible::install();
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

int ThemedPicker::widthFor(const QString &text) const
{
    const qreal chevron = chevronPoints * Theme::iconScale;
    return qCeil(2 * m_metrics.padAcross + QFontMetricsF(font()).horizontalAdvance(text) + Theme::Space::s +
                 chevron) +
           1;
}

QSize ThemedPicker::sizeHint() const
{
    const QFontMetrics fm(font());
    int width = QComboBox::sizeHint().width();
    // The style measures the text its own way, with less room than this box
    // paints around it: a choice would be cut ("Dres…").
    if (sizeAdjustPolicy() != QComboBox::AdjustToMinimumContentsLengthWithIcon) {
        for (int i = 0; i < count(); ++i)
            width = qMax(width, widthFor(itemText(i)));
    }
    return QSize(width, qCeil(fm.height() + 2 * m_metrics.padUpDown));
}

QSize ThemedPicker::minimumSizeHint() const
{
    return QSize(QComboBox::minimumSizeHint().width(), sizeHint().height());
}

void ThemedPicker::addPlaceholder(const QString &text)
{
    addItem(text);
    // The combo box's own model; a row that is not enabled is passed over
    // by the arrow keys, Home and End, typed letters, the wheel and the list.
    if (auto *rows = qobject_cast<QStandardItemModel *>(model()))
        rows->item(count() - 1)->setFlags(Qt::NoItemFlags);
}

void ThemedPicker::showPopup()
{
    stylePopup(); // the appearance may have changed since the last opening
    QComboBox::showPopup();
    QAbstractItemView *list = view();
    QWidget *popup = list->window();
    if (popup == window())
        return;
    // The list opens as wide as the box; a narrow box would cut its rows.
    // Around the rows: the list's frame, margins and any scroll bar.
    const int needed = list->sizeHintForColumn(0) + (popup->width() - list->viewport()->width());
    const QSize size(qMax(popup->width(), needed), popup->height());
    // Under the box or above it (Qt sized it for the side it chose), inside
    // the screen, as every popover is placed.
    const QRect box(mapToGlobal(QPoint(0, 0)), this->size());
    popup->setGeometry(
        Popover::placement(size, box, screen()->availableGeometry(), 0, Popover::Align::Start));
}

void ThemedPicker::keyPressEvent(QKeyEvent *event)
{
    if (!keyrule::isPlainReturn(event) || isEditable()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // As Space, which the box opens its list on.
    QKeyEvent space = keyrule::asSpace(event);
    QComboBox::keyPressEvent(&space);
    event->accept();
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
    // A picker is chosen from, not typed in: its frame shows the focus by
    // the keyboard's rule, as a button's ring does.
    FieldFrame::paintFrame(p, r, isEnabled(), focusring::shows(this));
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
