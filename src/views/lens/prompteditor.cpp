#include "views/lens/prompteditor.h"

#include "views/shared/theme.h"

#include <QPainter>

PromptEditor::PromptEditor(const QString &placeholder, QWidget *parent)
    : TWTextEdit(parent), m_placeholder(placeholder)
{
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::font(Theme::Text::callout));
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool PromptEditor::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return TWTextEdit::viewportEvent(event);
    // The editor's own box is drawn behind the viewport by paintEvent; the
    // placeholder goes on the viewport, where the text starts.
    const bool handled = TWTextEdit::viewportEvent(event);
    if (showsPlaceholder()) {
        QPainter p(viewport());
        p.setFont(font());
        p.setPen(Theme::textFaint().color());
        const qreal margin = document()->documentMargin();
        const QRectF area = QRectF(viewport()->rect()).adjusted(margin, margin, -margin, -margin);
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
    }
    return handled;
}
