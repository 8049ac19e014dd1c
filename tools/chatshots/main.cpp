// Renders the chat page to PNG files: the empty chat, a conversation with
// photos, cards and a reply being written, an answer cut for its length and
// one cut off by a failed turn, a seventh photo refused while six wait, and
// the message box with three waiting photos under each of the two panels,
// in light and dark. Runs with
// test-mode paths and a store in a temporary folder, so it never reads the
// user's settings, store or photos.
#include "app/apppages.h"
#include "chat/chatengine.h"
#include "chat/localchatbackend.h"
#include "model/chatcard.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "shotsupport.h"
#include "stylist/stylistservice.h"
#include "views/chat/chatcomposer.h"
#include "views/chat/chatview.h"
#include "views/chat/composerfield.h"
#include "views/chat/messagelist.h"
#include "views/chat/messagerow.h"
#include "views/chat/messagetext.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString stored(const ImageStore &images, QColor colour)
{
    return images.saveData(shots::pngData(shots::flatLay(colour)));
}

QString file(const QString &dir, const QString &name, QColor colour)
{
    const QString path = QDir(dir).filePath(name);
    shots::flatLay(colour).save(path, "PNG");
    return path;
}

ChatMessagePtr add(StoreContext &store, const QString &role, const QString &text, int minute,
                   const QStringList &photos = {}, const QList<ChatCard> &cards = {})
{
    auto message = std::make_shared<ChatMessage>(role, text, photos, QStringList());
    message->setCreatedAt(QDateTime(QDate(2026, 12, 14), QTime(10, minute), Qt::UTC));
    if (!cards.isEmpty())
        message->setCards(cards);
    store.insert(message);
    return message;
}

// The window with the popover laid over it where it stands on screen.
QImage withPopover(QWidget &window, QWidget *popover)
{
    QImage image = window.grab().toImage();
    if (popover && popover->isVisible()) {
        QPainter p(&image);
        p.drawPixmap(popover->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), popover->grab());
    }
    return image;
}

// On an X server, the window's part of the screen as the server shows it:
// popups included, as they look without a compositor. Elsewhere nothing.
bool onScreen(QWidget &window, const QString &path)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const QPoint at = window.mapToGlobal(QPoint());
    return shots::save(
        window.screen()->grabWindow(0, at.x(), at.y(), window.width(), window.height()).toImage(), path);
}

} // namespace

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = shots::outputFolder(argc, argv, "threadwell_chatshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    QTemporaryDir work;
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    const ImageStore images;
    QStringList photos = {stored(images, QColor(0x6f, 0x8a, 0x4e)), stored(images, QColor(0xe8, 0xa8, 0x8b))};
    const QStringList waiting = {file(work.path(), "a.png", QColor(0x3f, 0x5c, 0x78)),
                                 file(work.path(), "b.png", QColor(0xe8, 0xb6, 0x58)),
                                 file(work.path(), "c.png", QColor(0xe8, 0xdb, 0xbf))};

    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        // The empty chat first, then the same window with a conversation.
        for (const ChatMessagePtr &message : store->chatMessages())
            store->remove(message);
        store->save();
        ContentView content(AppPages::instance(), store.get(), nullptr, &StylistService::shared());
        content.resize(1280, 800);
        content.show();
        content.setSection(AppSection::Chat);
        auto *page = qobject_cast<ChatView *>(content.rootPage());
        if (!page)
            return 1;
        ChatEngine &engine = page->engine();
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("chat-empty-%1.png").arg(suffix)), 600))
            return 1;

        ProposalDraft draft;
        draft.id = QStringLiteral("p1");
        draft.name = QStringLiteral("Olive wool crewneck");
        draft.category = GarmentCategory::Tops;
        draft.colors = {QStringLiteral("#6f8a4e")};
        draft.material = QStringLiteral("Wool");
        draft.brand = QStringLiteral("Everlane");
        draft.imageName = photos.first();
        draft.origin = QStringLiteral("photo");
        add(*store, QStringLiteral("user"), QStringLiteral("Add these two — the green one is from Everlane."),
            1, photos);
        add(*store, QStringLiteral("assistant"),
            QStringLiteral("Here's the crewneck as I read it. The peach one looks like a jumper you already "
                           "have, so I left it out — say if you want it too."),
            2, {},
            {ChatCard::Activity{QStringLiteral("a1"), QStringLiteral("Read 2 photos"),
                                QStringLiteral("photo")},
             ChatCard::Proposal{draft, {}}});
        add(*store, QStringLiteral("user"), QStringLiteral("What would go with it for a dinner out?"), 3);
        const ChatMessagePtr reply = add(*store, QStringLiteral("assistant"), QString(), 4);
        store->save();
        engine.reload();
        engine.setCurrentAssistant(reply);
        engine.setIsWorking(true);
        engine.setLiveIsReasoning(false);
        engine.setLiveThought(
            QStringLiteral("The olive crewneck over the cream linen trousers keeps it soft;\n"
                           "the charcoal coat on top makes it an evening look.\n"
                           "For shoes, the honey loafers pick up the warm tone."));
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("chat-conversation-%1.png").arg(suffix)), 800))
            return 1;

        // The answer streaming in, several paragraphs long, part of it selected.
        engine.setIsWorking(false);
        engine.setStreamedAnswer(
            reply,
            QStringLiteral("For a dinner out, let the olive crewneck lead and keep the rest quiet:\n\n"
                           "Wear it over the cream linen trousers, tucked in at the front only, so the "
                           "waist still shows. The charcoal coat goes on top; its grey calms the green "
                           "and reads as evening without trying too hard.\n\n"
                           "For shoes, the honey loafers pick up the warm tone of the trousers. A thin "
                           "gold chain is all the jewellery it needs.\n\n"
                           "If the evening turns cold, swap the loafers for the brown boots and keep "
                           "everything else."));
        shots::settle(300);
        if (MessageRow *row = page->list()->rowAt(3); row && row->textView()) {
            row->textView()->setSelection(72, 150);
            row->textView()->setFocus();
        }
        if (MessageRow *row = page->list()->rowAt(2); row && row->textView())
            row->textView()->setSelection(11, 12);
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("chat-answer-%1.png").arg(suffix)), 400))
            return 1;

        // A long answer (wrapped as it comes into sight), read from the end
        // upwards a few screens, as a user scrolls back through it.
        {
            const QStringList paragraphs{
                QStringLiteral("The olive crewneck leads; the cream linen trousers keep it light, and the "
                               "charcoal coat turns it into an evening look."),
                QStringLiteral("Swap the loafers for the brown boots when it turns cold."),
                QStringLiteral("For a weekend, the same crewneck over dark denim and white trainers reads "
                               "relaxed without looking careless; roll the sleeves once and leave the coat "
                               "at home if the sun is out. A canvas tote carries the rest."),
            };
            QString longAnswer;
            for (int i = 0; longAnswer.size() < 40'000; ++i)
                longAnswer +=
                    QStringLiteral("%1. ").arg(i + 1) + paragraphs.at(i % 3) + QStringLiteral("\n\n");
            engine.setStreamedAnswer(reply, longAnswer.trimmed());
            shots::settle(200);
            QScrollBar *bar = page->list()->verticalScrollBar();
            for (int step = 0; step < 24; ++step) {
                bar->setValue(bar->value() - 120);
                QCoreApplication::processEvents();
            }
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("chat-long-answer-%1.png").arg(suffix)), 400))
                return 1;

            // A click and a drag in it, from a third of the way down the
            // view over the next few lines, with the message box focused
            // first: the list stays where it is and the selection is what
            // the pointer went over.
            page->composer()->field()->setFocus();
            QWidget *viewport = page->list()->viewport();
            if (MessageRow *row = page->list()->rowAt(3); row && row->textView()) {
                MessageText *text = row->textView();
                const int left = text->mapTo(viewport, QPoint()).x() + 40;
                const QPoint from(left, viewport->height() / 3);
                const QPoint to(left + 220, viewport->height() / 3 + 90);
                const auto send = [&](QEvent::Type type, QPoint onScreen, Qt::MouseButton button,
                                      Qt::MouseButtons buttons) {
                    const QPoint local = text->mapFrom(viewport, onScreen);
                    QMouseEvent event(type, local, text->mapToGlobal(local), button, buttons, Qt::NoModifier);
                    QCoreApplication::sendEvent(text, &event);
                };
                // What a press on an unfocused text does first.
                text->setFocus(Qt::MouseFocusReason);
                send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
                send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
                send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            }
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("chat-long-selection-%1.png").arg(suffix)),
                              400))
                return 1;
        }

        // The same long answer as a local model's reply keeps it: cut, and
        // saying so at its end; then a partial answer whose turn failed,
        // still marked once the error line has gone.
        {
            QString longAnswer;
            for (int i = 0; longAnswer.size() < 40'000; ++i)
                longAnswer += QStringLiteral("%1. The olive crewneck with the cream linen trousers and the "
                                             "charcoal coat, entry %1 of many.\n\n")
                                  .arg(i + 1);
            engine.setStreamedAnswer(reply, LocalChatBackend::keptAnswer(longAnswer.trimmed()));
            shots::settle(200);
            page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("chat-cut-answer-%1.png").arg(suffix)), 400))
                return 1;
            engine.setStreamedAnswer(
                reply,
                ChatEngine::withEndNote(QStringLiteral("For a dinner out, let the olive crewneck lead: "
                                                       "wear it over the cream linen trousers, and"),
                                        ChatEngine::cutOffText(), LocalChatBackend::maxReplyLength));
            shots::settle(200);
            page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("chat-cut-off-answer-%1.png").arg(suffix)),
                              400))
                return 1;
        }

        // A seventh photo dropped while six wait: left out, and said to be.
        {
            QStringList six = waiting;
            six << file(work.path(), "d.png", QColor(0x8a, 0x63, 0x25))
                << file(work.path(), "e.png", QColor(0x52, 0x73, 0x93))
                << file(work.path(), "f.png", QColor(0xb1, 0x41, 0x2b));
            engine.setPendingImages(six);
            page->dropFiles({QUrl::fromLocalFile(file(work.path(), "g.png", QColor(0x2a, 0x26, 0x20)))});
            if (!shots::shoot(*content.window(),
                              QDir(out).filePath(QStringLiteral("chat-seventh-photo-%1.png").arg(suffix)),
                              300))
                return 1;
            engine.setPendingImages({});
        }

        // vLLM's refusal of the tools, whole under the list.
        engine.stop();
        engine.setError(QStringLiteral("Your local model answered with HTTP 400: the server must be started "
                                       "with tool calling turned on (for vLLM: --enable-auto-tool-choice and "
                                       "a --tool-call-parser)."));
        if (!shots::shoot(*content.window(),
                          QDir(out).filePath(QStringLiteral("chat-error-%1.png").arg(suffix)), 400))
            return 1;
        engine.setError(std::nullopt);

        // Three photos waiting, with each panel open over the page.
        engine.setPendingImages(waiting);
        page->setDraft(QStringLiteral("And these three?"));
        page->toggleTools();
        shots::settle(600);

        if (!shots::save(withPopover(*content.window(), page->popover()),
                         QDir(out).filePath(QStringLiteral("chat-tools-%1.png").arg(suffix))) ||
            !onScreen(*content.window(),
                      QDir(out).filePath(QStringLiteral("chat-tools-screen-%1.png").arg(suffix))))
            return 1;
        page->togglePrompt();
        shots::settle(600);
        if (!shots::save(withPopover(*content.window(), page->popover()),
                         QDir(out).filePath(QStringLiteral("chat-instructions-%1.png").arg(suffix))) ||
            !onScreen(*content.window(),
                      QDir(out).filePath(QStringLiteral("chat-instructions-screen-%1.png").arg(suffix))))
            return 1;
        if (page->popover())
            page->popover()->close();
        engine.setPendingImages({});
    }
    for (const QString &name : std::as_const(photos))
        images.remove(name);
    return 0;
}
