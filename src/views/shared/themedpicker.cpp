#include "views/shared/themedpicker.h"

#include "views/shared/fieldframe.h"
#include "views/shared/focusring.h"
#include "views/shared/icons.h"
#include "views/shared/pickerrowdelegate.h"
#include "views/shared/theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QtMath>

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
