/*
 * Edits the chat instructions kept in ModelSettings: a header with a reset button, an explanation,
 * a fixed-height editor and a status line. Typing stores chatpanels::storedPrompt of the editor
 * text and the persona; showStored fills the editor from the stored value through
 * chatpanels::shownPrompt. An empty stored prompt stands for the default, which is why reset
 * clears it and is enabled only while something is stored. m_writing stops the two directions from
 * feeding each other.
 */
#include "views/chat/promptpanel.h"

#include "model/modelsettings.h"
#include "views/chat/chatpanels.h"
#include "views/chat/chatpopover.h"
#include "views/shared/glassbutton.h"
#include "views/shared/panel.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using chatpopover::panelGap;
using chatpopover::serifTitle;
using chatpopover::text;

constexpr int editorHeight = 300;

} // namespace

PromptPanel::PromptPanel(ModelSettings &settings, const QString &persona, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_persona(persona)
{
    setObjectName(QStringLiteral("promptPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panelGap);

    auto *header = new QHBoxLayout;
    header->addWidget(text(QStringLiteral("How the model should behave"), serifTitle(), Theme::text(), this),
                      1, Qt::AlignVCenter);
    auto *reset = new GlassButton(QStringLiteral("Reset to default"), this);
    reset->setObjectName(QStringLiteral("promptReset"));
    // StrongFocus lets Tab reach the button as well as a click.
    reset->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(reset);
    m_reset = reset;
    column->addLayout(header);

    column->addWidget(
        text(QStringLiteral("Edit these instructions as you like. The app always adds a summary of "
                            "your closet after them. The tools stay the same, so this changes how "
                            "the model writes and decides, not what it can do."),
             Theme::font(Theme::Text::label, QFont::Normal), Theme::textMuted(), this, 2));

    // The editor's surface: the surface colour, a strong hairline, radius 6.
    auto *frame = new Panel(Theme::surface(), Theme::hairlineStrong(), Theme::Radius::small, this);
    frame->setSurfaceMargins(QMarginsF(0.5, 0.5, 0.5, 0.5));
    frame->setFixedHeight(editorHeight);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(Theme::Space::s, Theme::Space::s, Theme::Space::s, Theme::Space::s);
    m_editor = new TWTextEdit(frame);
    m_editor->setObjectName(QStringLiteral("promptEditor"));
    m_editor->setAccessibleName(QStringLiteral("Chat instructions"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Theme::font(Theme::Text::body));
    frameLayout->addWidget(m_editor);
    frame->setFramedField(m_editor);
    column->addWidget(frame);

    m_status = text(QString(), Theme::font(Theme::Text::label, QFont::Normal), Theme::textFaint(), this);
    m_status->setObjectName(QStringLiteral("promptStatus"));
    column->addWidget(m_status);

    connect(m_editor, &TWTextEdit::textChanged, this, [this] {
        // Text put in by showStored is no user edit and is not stored back.
        if (m_writing)
            return;
        const QString stored = chatpanels::storedPrompt(m_editor->toPlainText(), m_persona);
        // Set around the write, so the chatPromptChanged handler below does not refill the editor
        // under the user's cursor.
        m_writing = true;
        m_settings.setChatPrompt(stored);
        m_writing = false;
        // Everything deleted: the built-in text comes back at once.
        if (stored.isEmpty() && m_editor->toPlainText().isEmpty())
            showStored();
        m_reset->setEnabled(!m_settings.chatPrompt().isEmpty());
        m_status->setText(chatpanels::promptStatus(m_settings.chatPrompt()));
    });
    connect(reset, &QAbstractButton::clicked, this, [this] {
        m_settings.setChatPrompt(QString());
        // The store is cleared first, so showStored puts back the built-in text for the persona.
        showStored();
    });
    connect(&settings, &ModelSettings::chatPromptChanged, this, [this] {
        // Only outside changes refill the editor; the panel's own writes are already shown.
        if (!m_writing)
            showStored();
    });
    showStored();
}

void PromptPanel::showStored()
{
    const QString shown = chatpanels::shownPrompt(m_settings.chatPrompt(), m_persona);
    // An equal text is left as it is rather than set again in the editor.
    if (m_editor->toPlainText() != shown) {
        m_writing = true;
        m_editor->setPlainText(shown);
        m_writing = false;
    }
    m_reset->setEnabled(!m_settings.chatPrompt().isEmpty());
    m_status->setText(chatpanels::promptStatus(m_settings.chatPrompt()));
}
