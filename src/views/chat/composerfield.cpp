/*
 * Gives the message box's text field its padding, its height and its keys. The height follows the
 * wrapped line count, from one line up to maxLines, and is fitted again on every document change
 * and after each key the base class handles, so sizeHint reports whatever fitHeight last set.
 * Return keys send through submitted instead of typing a break. A drag or paste that carries
 * photos goes out through photosPasted and is never inserted as text.
 */
#include "views/chat/composerfield.h"

#include "views/chat/photointake.h"
#include "views/shared/keyrule.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace {
constexpr int fieldPadAcross = Theme::Space::s;
constexpr int fieldPadUpDown = Theme::Space::xsPlus;
} // namespace

ComposerField::ComposerField(QWidget *parent) : TWTextEdit(parent)
{
    setObjectName(QStringLiteral("composerField"));
    setAccessibleName(QStringLiteral("Message"));
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::font(Theme::Text::callout));
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setContentsMargins(fieldPadAcross, fieldPadUpDown, fieldPadAcross, fieldPadUpDown);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &ComposerField::fitHeight);
    fitHeight();
}

int ComposerField::linesHeight(int lines) const
{
    const QFontMetrics fm(font());
    // Each line's spacing, plus the padding above and below, plus two points; with a line spacing
    // of 17 and a padding of p, three lines come to 51 + 2p + 2.
    return lines * fm.lineSpacing() + 2 * fieldPadUpDown + 2;
}

void ComposerField::fitHeight()
{
    // The document's height in lines, wrapped at the field's width.
    int lines = 0;
    // A block with no layout yet, or one that reports zero lines, still counts as one line, so an
    // empty field is one line tall.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    // Clamped to 1..maxLines: a nine-line draft keeps the six-line height and scrolls, since the
    // vertical scroll bar shows as needed.
    const int height = linesHeight(qBound(1, lines, maxLines));
    // The fixed height is set again only when it really changes, so a keystroke that adds no line
    // causes no relayout.
    if (height != this->height()) {
        setFixedHeight(height);
        updateGeometry();
    }
}

QSize ComposerField::sizeHint() const
{
    // Reports the height fitHeight fixed, or the one-line height while the widget has none yet.
    return QSize(200, height() > 0 ? height() : linesHeight(1));
}

QSize ComposerField::minimumSizeHint() const
{
    return QSize(80, linesHeight(1));
}

QVariant ComposerField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnterKeyType)
        return Qt::EnterKeySend;
    return TWTextEdit::inputMethodQuery(query);
}

void ComposerField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = keyrule::isReturnKey(event->key());
    // Shift+Return types the break itself and returns, so the base class never sees the key.
    if (enter && event->modifiers().testFlag(Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Any other Return, Ctrl+Return included, sends; the key is consumed, so no line break is
    // typed.
    if (enter) {
        Q_EMIT submitted();
        return;
    }
    TWTextEdit::keyPressEvent(event);
    fitHeight();
}

bool ComposerField::canInsertFromMimeData(const QMimeData *source) const
{
    // A drag asks on every move. Text and file addresses (which read as
    // text) answer at once; only then are the contents looked at for photos.
    return TWTextEdit::canInsertFromMimeData(source) ||
           (holdsAFormat(source) && photointake::pasteHasPhotos(*source));
}

void ComposerField::insertFromMimeData(const QMimeData *source)
{
    // The same test as canInsertFromMimeData, so what was offered as photos during a drag is never
    // dropped in as text.
    if (holdsAFormat(source) && photointake::pasteHasPhotos(*source)) {
        Q_EMIT photosPasted(source);
        return;
    }
    TWTextEdit::insertFromMimeData(source);
}
