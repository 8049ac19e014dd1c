#include "views/shared/centredcolumn.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QWidget>

namespace {

// The column asks for no more width than it may take. A layout asks each
// row for its height at the width it asks for, and Qt's own hint is as wide
// as the widest row wants: a long tag or name had the piece's notes laid out
// at three times the column's width, for nothing, each time the page opened.
class Column : public QWidget
{
public:
    using QWidget::QWidget;

    QSize sizeHint() const override
    {
        QLayout *rows = layout();
        if (!rows)
            return QWidget::sizeHint();
        const QMargins m = contentsMargins();
        const int w = qMin(rows->sizeHint().width() + m.left() + m.right(), maximumWidth());
        if (rows->hasHeightForWidth())
            return QSize(w, rows->totalHeightForWidth(w));
        return QSize(w, rows->totalSizeHint().height());
    }
};

} // namespace

CentredColumn makeCentredColumn(QWidget *page, int maxWidth, QMargins padding)
{
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own: it draws no focus, and a control that takes the
    // focus scrolls itself into view.
    scroll->setFocusPolicy(Qt::NoFocus);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(padding);
    centring->setSpacing(0);
    auto *column = new Column(canvas);
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column takes every width it may; the margins beside it share the
    // rest. (Margins that stretched too, however little, had a column that
    // fits exactly given a little less than its width, and its rows laid out
    // twice.)
    centring->addStretch(0);
    centring->addWidget(column, 1, Qt::AlignTop);
    centring->addStretch(0);
    scroll->setWidget(canvas);
    return {scroll, column};
}
