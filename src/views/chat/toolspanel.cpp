/*
 * Builds a panel that lists each tool from chatpanels::toolRows with its name, badge and blurb,
 * followed by an Internet access switch. A click on the switch writes ModelSettings.
 * ModelSettings::internetAccessChanged then calls sync, which reads the setting back into the
 * switch, rewrites every badge and dims rows through their opacity effects. m_rows and m_badges
 * are filled in toolRows order, and sync relies on that order to index them together.
 */
#include "views/chat/toolspanel.h"

#include "model/modelsettings.h"
#include "views/chat/chatpanels.h"
#include "views/chat/chatpopover.h"
#include "views/chat/toggleswitch.h"
#include "views/shared/hairline.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using chatpopover::panelGap;
using chatpopover::serifTitle;
using chatpopover::text;

// Fixed width of the name column, so every badge and blurb starts at the same x.
constexpr int nameColumn = 140;
// Opacity given to rows for which chatpanels::isDimmed returns true with the current setting;
// other rows get 1.0.
constexpr qreal dimmedOpacity = 0.5;

} // namespace

ToolsPanel::ToolsPanel(ModelSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("toolsPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panelGap);

    auto *title = text(QStringLiteral("What the chat can do"), serifTitle(), Theme::text(), this);
    title->setObjectName(QStringLiteral("toolsTitle"));
    column->addWidget(title);
    auto *count = text(chatpanels::toolCountSentence(), Theme::font(Theme::Text::label, QFont::Normal),
                       Theme::textMuted(), this, 2);
    count->setObjectName(QStringLiteral("toolsCount"));
    column->addWidget(count);

    for (const chatpanels::ToolRow &tool : chatpanels::toolRows()) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("toolRow"));
        row->setAccessibleName(tool.name);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Theme::Space::sPlus);
        auto *name = text(tool.name, Theme::font(Theme::Text::body, QFont::Bold), Theme::text(), row);
        name->setFixedWidth(nameColumn);
        line->addWidget(name, 0, Qt::AlignTop);
        auto *detail = new QVBoxLayout;
        detail->setSpacing(Theme::Space::xxs);
        auto *badge = text(tool.kind, Theme::font(Theme::Text::caption, QFont::Bold),
                           chatpanels::badgeColour(tool.kind), row);
        badge->setObjectName(QStringLiteral("toolBadge"));
        detail->addWidget(badge);
        detail->addWidget(
            text(tool.blurb, Theme::font(Theme::Text::label, QFont::Normal), Theme::textSecondary(), row, 2));
        line->addLayout(detail, 1);
        // sync casts each row's graphicsEffect() straight to QGraphicsOpacityEffect without
        // checking, so every row must be given one here.
        row->setGraphicsEffect(new QGraphicsOpacityEffect(row));
        column->addWidget(row);
        // One row and one badge are appended per tool, so index i in both lists matches
        // tools.at(i) in sync.
        m_rows.append(row);
        m_badges.append(badge);
    }

    column->addSpacing(Theme::Space::xxs);
    auto *rule = new Hairline(this);
    rule->setObjectName(QStringLiteral("toolsRule"));
    column->addWidget(rule);

    auto *toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(Theme::Space::sPlus);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(Theme::Space::xxs);
    labels->addWidget(text(QStringLiteral("Internet access"), Theme::font(Theme::Text::body, QFont::Bold),
                           Theme::text(), this));
    labels->addWidget(
        text(QStringLiteral("Reads the links you paste and searches DuckDuckGo when you ask it to "
                            "find a piece. It sends your search words and requests the pages it "
                            "opens. It does not send your closet."),
             Theme::font(Theme::Text::label, QFont::Normal), Theme::textMuted(), this, 2));
    toggleRow->addLayout(labels, 1);
    m_toggle = new ToggleSwitch(this);
    m_toggle->setObjectName(QStringLiteral("toolsInternetToggle"));
    m_toggle->setAccessibleName(QStringLiteral("Internet access"));
    toggleRow->addWidget(m_toggle, 0, Qt::AlignTop);
    column->addLayout(toggleRow);

    // Only a user click writes the setting. setChecked in sync does not emit clicked, so
    // reflecting a change back into the switch cannot loop.
    connect(m_toggle, &QAbstractButton::clicked, this,
            [this](bool checked) { m_settings.setInternetAccess(checked); });
    // The switch also follows changes made elsewhere, such as a second switch bound to the same
    // setting.
    connect(&settings, &ModelSettings::internetAccessChanged, this, &ToolsPanel::sync);
    // The first sync sets the switch, the badges and the dimming from the current setting before
    // any change arrives.
    sync();
}

void ToolsPanel::sync()
{
    const bool on = m_settings.internetAccess();
    m_toggle->setChecked(on);
    const QList<chatpanels::ToolRow> &tools = chatpanels::toolRows();
    // toolRows must give the same list, in the same order, as it did in the constructor, because i
    // indexes m_badges and m_rows built from it.
    for (qsizetype i = 0; i < tools.size(); ++i) {
        m_badges.at(i)->setText(chatpanels::badgeText(tools.at(i), on));
        auto *effect = static_cast<QGraphicsOpacityEffect *>(m_rows.at(i)->graphicsEffect());
        effect->setOpacity(chatpanels::isDimmed(tools.at(i), on) ? dimmedOpacity : 1.0);
    }
}
