#pragma once

#include "model/proposaldraft.h"
#include "views/chat/palettepopover.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class ChatEngine;
class QGraphicsOpacityEffect;
class QLayout;

// A piece the chat proposes: picture, category, name, fabric, brand, cost,
// colours, tags, seasons, notes and where it came from. While proposed, a
// colour can be fixed from the named palette, the draft opened in the add
// form ("Edit") or stored ("Add to closet"); once its piece is in the
// closet the card is dimmed and offers nothing. It stores nothing itself:
// every change goes through the engine.
//
// Object names: "proposalCard", "proposalEyebrow", "proposalName",
// "proposalFact0".., "proposalOrigin", "proposalSwatch0"..,
// "proposalTapToFix", "proposalChips", "proposalNotes", "proposalAdd",
// "proposalEdit"; the palette is a PalettePopover.
class ProposalCard : public QWidget
{
    Q_OBJECT
public:
    // `message` is the message the card is drawn in.
    ProposalCard(const ProposalDraft &draft, const std::optional<QUuid> &added, const QUuid &message,
                 ChatEngine &engine, QWidget *parent = nullptr);

    const ProposalDraft &draft() const { return m_draft; }
    // The piece saved from this proposal is in the closet now.
    bool isAdded() const { return m_isAdded; }
    // The colour whose palette is open.
    std::optional<int> swatchPicker() const { return m_swatchPicker; }
    PalettePopover *palette() const { return m_palette; }

    static bool isAdded(const std::optional<QUuid> &added, const ChatEngine &engine);

Q_SIGNALS:
    // "Edit": the chat page opens the add form with the draft.
    void editRequested(const ProposalDraft &draft);
    // The engine refused or could not save an action; its one sentence.
    void failed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The card's blocks, top to bottom, each for the draft as shown.
    QLayout *buildHead(const ProposalDraft &draft);
    QLayout *buildAbout(const ProposalDraft &draft);
    QLayout *buildFacts(const ProposalDraft &draft);
    QLayout *buildColours(const ProposalDraft &draft);
    QWidget *buildChips(const ProposalDraft &draft);
    QWidget *buildNotes(const QString &text);
    QLayout *buildButtons(const ProposalDraft &draft);

    void openPalette(int index, QWidget *anchor);
    void closePalette();
    void pick(int index, const QString &hex);
    void removeColour(int index);
    // Hands a changed draft to the engine.
    void send(const ProposalDraft &changed);
    void add();

    ProposalDraft m_draft;
    QUuid m_message;
    ChatEngine &m_engine;
    bool m_isAdded = false;
    std::optional<int> m_swatchPicker;
    QPointer<PalettePopover> m_palette;
    bool m_closingPalette = false;
    QGraphicsOpacityEffect *m_dim = nullptr;
};
