/*
 * Wraps a control in a painted field frame. The constructor adopts the control into a padded
 * column, strips its own frame and fill, and filters its events so the frame repaints when the
 * control's focus or enabled state changes. paintFrame draws the surface and then either the
 * hairline or the focus ring. Being static, it lets other widgets paint the same look. followTheme
 * sets a field's text, placeholder and selection colours now and again on every Theme::changed.
 */
#include "views/shared/fieldframe.h"

#include "views/shared/theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

FieldFrame::FieldFrame(QWidget *field, QWidget *parent) : QWidget(parent), m_field(field)
{
    setObjectName(QStringLiteral("fieldFrame"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padAcross, padUpDown, padAcross, padUpDown);
    column->setSpacing(0);
    column->addWidget(field);
    // Only a QFrame has a frame shape to clear; any other control keeps its own.
    if (auto *frame = qobject_cast<QFrame *>(field))
        frame->setFrameShape(QFrame::NoFrame);
    // The frame paints the fill; the field and its viewport stay see-through.
    field->setAutoFillBackground(false);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(pal);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(field))
        area->viewport()->setAutoFillBackground(false);
    // The field's focus and enabled changes are not this widget's own events, so they reach the
    // frame only through this filter.
    field->installEventFilter(this);
    // Focus set on the frame goes on to the field.
    setFocusProxy(field);
}

bool FieldFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never consumed: after the repaint is queued, it still reaches the field.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
                               event->type() == QEvent::EnabledChange))
        update();
    return QWidget::eventFilter(watched, event);
}

void FieldFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // m_field is a QPointer, so once the field is deleted the frame paints as unfocused rather
    // than touching a dead widget.
    paintFrame(p, rect(), isEnabled(), m_field && m_field->hasFocus());
}

void FieldFrame::followTheme(QWidget *field)
{
    const auto apply = [field] {
        QPalette pal = field->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, Theme::text());
        pal.setColor(QPalette::PlaceholderText, Theme::textMuted());
        // A selection is the theme's: the accent, which stands out from the
        // field's fill, with the paper's text on it.
        const QPalette theme = Theme::palette(Theme::isDark());
        pal.setColor(QPalette::Highlight, theme.color(QPalette::Highlight));
        pal.setColor(QPalette::HighlightedText, theme.color(QPalette::HighlightedText));
        field->setPalette(pal);
    };
    apply();
    // With the field as the context object, the connection ends when the field is destroyed, so
    // apply never runs on a deleted field.
    connect(&Theme::instance(), &Theme::changed, field, apply);
}

void FieldFrame::paintFrame(QPainter &painter, const QRectF &rect, bool enabled, bool focused)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter.setOpacity(Theme::disabledOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::surface().color());
    painter.drawPath(Theme::roundedRect(rect, Theme::Radius::small));
    // Focused, the ring is stroked at the focus-ring width. Otherwise the strong hairline is
    // stroked at strokeInside's default width.
    if (focused)
        Theme::strokeInside(painter, rect, Theme::Radius::small, Theme::focusRing(), Theme::focusRingWidth);
    else
        Theme::strokeInside(painter, rect, Theme::Radius::small, Theme::hairlineStrong());
}
