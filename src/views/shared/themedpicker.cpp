#include "views/shared/themedpicker.h"

#include "views/shared/chip.h"
#include "views/shared/fieldframe.h"
#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/keyrule.h"
#include "views/shared/linewrapper.h"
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
#include <QStyleOptionComboBox>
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
    // The choices are measured once until they change.
    QAbstractItemModel *rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &ThemedPicker::remeasure);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &ThemedPicker::remeasure);
    connect(rows, &QAbstractItemModel::rowsMoved, this, &ThemedPicker::remeasure);
    connect(rows, &QAbstractItemModel::dataChanged, this, &ThemedPicker::remeasure);
    connect(rows, &QAbstractItemModel::modelReset, this, &ThemedPicker::remeasure);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &ThemedPicker::remeasure);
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
    return qCeil(2 * m_metrics.padAcross + Chip::textWidth(text, font()) + Theme::Space::s + chevron) + 1;
}

const ThemedPicker::Measure &ThemedPicker::measure() const
{
    if (m_measure)
        return *m_measure;
    // As QComboBox measures its choices, but only as far as any screen
    // shows them: it measures each one whole, for every new size hint.
    // Each choice is read once until the choices or the font change.
    const QFont f = font();
    const QFontMetrics fm(f);
    const qreal chevron = chevronPoints * Theme::iconScale;
    Measure m;
    if (count() == 0)
        m.contents = m.narrowed = 7 * fm.horizontalAdvance(QLatin1Char('x'));
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        const qreal shown = Chip::textWidth(text, f);
        const int whole = shown < Chip::widestText ? fm.boundingRect(text).width() : qCeil(shown);
        const int icon = itemIcon(i).isNull() ? 0 : iconSize().width() + 4;
        m.contents = qMax(m.contents, whole + icon);
        m.narrowed = qMax(m.narrowed, qMin(whole, narrowestText) + icon);
        // The style measures the text its own way, with less room than this
        // box paints around it: a choice would be cut ("Dres…").
        m.painted = qMax(m.painted, qCeil(2 * m_metrics.padAcross + shown + Theme::Space::s + chevron) + 1);
    }
    m_measure = m;
    return *m_measure;
}

void ThemedPicker::remeasure()
{
    m_measure.reset();
    updateGeometry();
}

QSize ThemedPicker::styledSize(int contentsWidth) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize contents(contentsWidth, qMax(qCeil(QFontMetricsF(font()).height()), 14) + 2);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize ThemedPicker::sizeHint() const
{
    const QFontMetrics fm(font());
    const int height = qCeil(fm.height() + 2 * m_metrics.padUpDown);
    if (sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon)
        return QSize(QComboBox::sizeHint().width(), height);
    return QSize(qMax(styledSize(measure().contents).width(), measure().painted), height);
}

QSize ThemedPicker::minimumSizeHint() const
{
    const int width = sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon
                          ? QComboBox::minimumSizeHint().width()
                          : styledSize(measure().narrowed).width();
    return QSize(width, sizeHint().height());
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
    const QRect area = screen()->availableGeometry();
    const QSize size(qMin(qMax(popup->width(), needed), area.width()), popup->height());
    // Under the box or above it (Qt sized it for the side it chose), inside
    // the screen, as every popover is placed.
    const QRect box(mapToGlobal(QPoint(0, 0)), this->size());
    popup->setGeometry(Popover::placement(size, box, area, 0, Popover::Align::Start));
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        remeasure();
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
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               elidedLine(currentText(), font(), int(text.width())));
}
