#include "views/shared/twlineedit.h"

#include "views/shared/fieldframe.h"
#include "views/shared/theme.h"

#include <QPainter>

namespace {
// QLineEdit keeps this many pixels of its own inside the text margins.
constexpr int lineEditInnerMargin = Theme::Space::xxs;
} // namespace

TWLineEdit::TWLineEdit(QWidget *parent) : TWLineEdit(QString(), parent) {}

TWLineEdit::TWLineEdit(const QString &placeholder, QWidget *parent)
    : TWLineEdit(placeholder, Metrics(), parent)
{}

TWLineEdit::TWLineEdit(const QString &placeholder, Metrics metrics, QWidget *parent)
    : QLineEdit(parent), m_metrics(metrics)
{
    setObjectName(QStringLiteral("twLineEdit"));
    setFrame(false);
    setFont(Theme::font(m_metrics.points));
    const int across = int(m_metrics.padAcross) - lineEditInnerMargin;
    const int upDown = int(m_metrics.padUpDown);
    setTextMargins(across, upDown, across, upDown);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints its own fill; Qt's panel stays see-through.
    FieldFrame::followTheme(this);
}

QSize TWLineEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(QLineEdit::sizeHint().width(), fm.height() + 2 * int(m_metrics.padUpDown));
}

QSize TWLineEdit::minimumSizeHint() const
{
    return QSize(QLineEdit::minimumSizeHint().width(), sizeHint().height());
}

void TWLineEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        FieldFrame::paintFrame(p, rect(), isEnabled(), hasFocus());
    }
    QLineEdit::paintEvent(event);
}
