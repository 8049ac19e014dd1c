/*
 * Builds a centred empty-state column: the mark, a title, a muted message of at most four lines
 * and, when both a label and an action are given, a primary button that runs the action. Equal
 * stretches above and below keep the block vertically centred in whatever space the widget fills.
 */
#include "views/shared/emptystate.h"

#include "views/shared/textblock.h"
#include "views/shared/twbutton.h"
#include "views/shared/twinenest.h"

#include <QVBoxLayout>

namespace {
constexpr int padding = Theme::Space::xxxl;
constexpr int rowSpacing = Theme::Space::mPlus;
constexpr int markWidth = 120;
constexpr int markHeight = 60;
constexpr qreal messageWidth = 360;
constexpr int messageLines = 4;
constexpr int spaceAboveButton = Theme::Space::xs;
constexpr qreal buttonPoints = Theme::Text::callout.points;
} // namespace

EmptyState::EmptyState(const QString &title, const QString &message, std::optional<QString> actionLabel,
                       std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_title(new TextBlock(title, Theme::font(Theme::Text::title), Theme::text(), this)),
      m_message(new TextBlock(message, Theme::font(Theme::Text::callout), Theme::textMuted(), this))
{
    setObjectName(QStringLiteral("emptyState"));
    // Expanding in both directions so the column's stretches have room to centre the block.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setExtraLineSpacing(Theme::Space::xs);
    // The message wraps within 360 points, and wrapped lines stop at the four-line cap below.
    m_message->setMaximumTextWidth(messageWidth);
    // A message may quote what was typed (a search): cut on its last line.
    m_message->setMaximumLines(messageLines);

    auto *mark = new TwineNest(this);
    mark->setObjectName(QStringLiteral("emptyStateMark"));
    mark->setFixedSize(markWidth, markHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    column->addStretch(1);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_message);
    // A label without an action, or an action without a label, adds no button.
    if (actionLabel && action) {
        m_button = new TWButton(*actionLabel, TWButtonVariant::Primary, buttonPoints, false, this);
        m_button->setObjectName(QStringLiteral("emptyStateAction"));
        // The action is moved into the lambda, so the connection holds its own copy.
        connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        column->addSpacing(spaceAboveButton);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

QString EmptyState::title() const
{
    return m_title->text();
}

QString EmptyState::message() const
{
    return m_message->text();
}
