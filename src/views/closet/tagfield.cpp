/*
 * A borderless, fixed-width line edit for typing a new tag, drawn as its own capsule and emitting
 * cancelled on Escape. The constructor sets up the tag font, padding, a transparent base and a
 * validator that cuts over-long input. paintEvent draws the rounded ground and inner stroke first,
 * then lets QLineEdit draw the text and cursor over it.
 */
#include "views/closet/tagfield.h"

#include "views/closet/addtagbutton.h"
#include "views/closet/tagchip.h"
#include "views/closet/taglengthvalidator.h"
#include "views/shared/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace itemdetailparts {

namespace {
constexpr int addPadX = AddTagButton::addPadX;
constexpr int addPadY = AddTagButton::addPadY;
constexpr int fieldWidth = 120;
} // namespace

TagField::TagField(QWidget *parent) : TWLineEdit(parent)
{
    setObjectName(QStringLiteral("tagField"));
    setAccessibleName(QStringLiteral("New tag"));
    setPlaceholderText(QStringLiteral("tag name"));
    // What is typed or pasted past a tag's length is cut as it comes in.
    setValidator(new TagLengthValidator(this));
    setFont(TagChip::tagFont());
    setFrame(false);
    padText(addPadX);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFixedWidth(fieldWidth);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
}

QSize TagField::sizeHint() const
{
    // The width is fixed. The height is one line of the tag font plus addPadY above and below,
    // plus 2.
    return QSize(fieldWidth, QFontMetrics(TagChip::tagFont()).height() + 2 * addPadY + 2);
}

void TagField::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed here and never reaches the base class; every other key goes on to
    // TWLineEdit.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return;
    }
    TWLineEdit::keyPressEvent(event);
}

void TagField::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::background().color());
        p.drawPath(Theme::roundedRect(r, r.height() / 2));
        Theme::strokeInside(p, r, r.height() / 2, Theme::sageMark().color());
    }
    // The theme colours are applied on each paint. setPalette is called only when they differ,
    // because setPalette schedules another repaint and would otherwise loop.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Theme::text().color());
    pal.setColor(QPalette::PlaceholderText, Theme::textFaint().color());
    if (pal != palette())
        setPalette(pal);
    // Its own capsule instead of the kit field's frame.
    QLineEdit::paintEvent(event);
}

} // namespace itemdetailparts
