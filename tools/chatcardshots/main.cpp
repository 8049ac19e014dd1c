// Renders an assistant message holding one card of every kind (activity,
// link, proposal, done, garments, confirm, problem, result, search) to PNG
// files in light and dark, plus the proposal with its palette open (by a
// click, and from the keyboard with its focus ring) and once added. Runs with test-mode paths and a store in
// a temporary folder, so it never reads the user's settings, store or photos.
#include "app/apppages.h"
#include "chat/chatengine.h"
#include "model/chatmessage.h"
#include "model/imagestore.h"
#include "model/storecontext.h"
#include "shotsupport.h"
#include "stylist/stylistservice.h"
#include "views/chat/chatcardview.h"
#include "views/chat/palettepopover.h"
#include "views/chat/proposalcard.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/pagehost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Makes a cotton garment with the given name, category and colours, and an optional photo. It sets
// its creation time from `day`, so the pieces get distinct times. It puts the garment in the store
// and returns it so the caller can use its id in cards.
GarmentPtr add(StoreContext &store, const QString &name, GarmentCategory category, QStringList colours,
               int day, std::optional<QString> photo = std::nullopt)
{
    auto piece = std::make_shared<Garment>(name, QStringLiteral("Cotton"), QString(), category, colours,
                                           QStringList(), QStringList(), std::nullopt,
                                           QDateTime(QDate(2026, 11, day), QTime(10, 0), Qt::UTC),
                                           QStringLiteral("ready"), QString(), photo);
    store.insert(piece);
    return piece;
}

// The message column of the chat: the page's background, the assistant's
// text, then its cards 10 points apart.
class Column : public QWidget
{
public:
    // Margins of 28 at the sides and bottom and 24 at the top, with 10 between widgets.
    Column()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(28, 24, 28, 28);
        layout->setSpacing(10);
    }
    // The cast holds because the constructor installs a QVBoxLayout as this widget's layout.
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }

protected:
    // Fills with the theme's background, so each picture shows the page colour behind the cards.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::background().color());
    }
};

// A key pressed and let go on `widget`, as the keyboard would.
void pressKey(QWidget *widget, Qt::Key key)
{
    // Sent straight to the widget with sendEvent, so each key is handled before the call returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A press and release of the pointer on `widget`'s bare top-left corner.
void pressPointer(QWidget *widget)
{
    // The same local point is used for both events. The release reports no buttons held, as a real
    // release does.
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    // Enabled before anything reads a standard path, so the store and the default photo store
    // resolve to test locations.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // An empty folder ends the run with 2, which stays apart from the 1 used for every later
    // failure.
    const QString out = shots::outputFolder(argc, argv, "threadwell_chatcardshots");
    if (out.isEmpty())
        return 2;
    Theme::setReducedMotion(true);
    // The folder and the store inside it are deleted when `work` goes out of scope as main
    // returns.
    QTemporaryDir work;
    std::unique_ptr<StoreContext> store = StoreContext::open(QDir(work.path()).filePath("Threadwell.store"));
    if (!store)
        return 1;
    // The cards read photos from the default photo store (test-mode paths).
    const ImageStore images;
    // The saved photo lives in the default photo store, outside the temporary folder. That is why
    // it is removed by hand at the end.
    const QString photo = images.saveFile(shots::jumperPhoto(work.path()));

    using C = GarmentCategory;
    // Only the jumper carries the photo. The other pieces have none.
    const GarmentPtr jumper =
        add(*store, QStringLiteral("Olive wool crewneck"), C::Tops, {"#6f8a4e"}, 12, photo);
    const GarmentPtr denim = add(*store, QStringLiteral("Wide-leg denim"), C::Bottoms, {"#3f5c78"}, 10);
    const GarmentPtr coat = add(*store, QStringLiteral("Charcoal wool coat"), C::Outer, {"#2a2620"}, 7);
    const GarmentPtr dress = add(*store, QStringLiteral("Peach slip dress"), C::Dresses, {"#e8a88b"}, 8);
    const GarmentPtr old = add(*store, QStringLiteral("Pilled grey hoodie"), C::Tops, {"#8a8a8a"}, 3);

    // The proposal has three colours. The swatch named with index 1, its second, is the one opened
    // below.
    const ProposalDraft proposal(
        QStringLiteral("p1"), QStringLiteral("Striped Breton tee"), C::Tops,
        {"#e8dbbf", "#3f5c78", "#b16a4a"}, std::nullopt, QStringLiteral("Armor-Lux"),
        {QStringLiteral("spring"), QStringLiteral("summer")},
        {QStringLiteral("everyday"), QStringLiteral("weekend")}, 59.5,
        QStringLiteral("Runs a little wide; the navy stripe is narrower than it looks."), std::nullopt,
        QStringLiteral("https://shop.example.org/breton"), QStringLiteral("link"));
    // The outfit refers to three stored pieces by id, so the result card must find them in the
    // store.
    LensResult outfit;
    outfit.kind = ResultKind::Outfit;
    outfit.title = QStringLiteral("Soft olive for a cool Saturday");
    outfit.note = QStringLiteral("The crewneck over wide denim, the coat for the walk home.");
    outfit.pieces = {jumper->id(), denim->id(), coat->id()};

    // One card of each kind, with Done twice: a plain add, and an update that carries a time.
    const QList<ChatCard> cards{
        ChatCard::Activity{QStringLiteral("a1"), QStringLiteral("Looked through 24 pieces"),
                           QStringLiteral("find_garments")},
        ChatCard::Link{
            QStringLiteral("l1"), QStringLiteral("https://shop.example.org/p/linen-overshirt"),
            QStringLiteral("shop.example.org"), QStringLiteral("Linen overshirt in sage"),
            QStringLiteral("Larkfield · $120 · Washed linen, relaxed fit with two chest pockets and "
                           "horn buttons down the front."),
            photo},
        ChatCard::Proposal{proposal, std::nullopt},
        ChatCard::Done{QStringLiteral("add-p0"), QStringLiteral("Added Olive wool crewneck · Larkfield"),
                       QStringLiteral("add_garment"), jumper->id(), std::nullopt, std::nullopt},
        ChatCard::Done{QStringLiteral("upd-1"), QStringLiteral("Tagged Olive wool crewneck “work”"),
                       QStringLiteral("update_garment"), jumper->id(),
                       QDateTime(QDate(2026, 12, 14), QTime(10, 5), Qt::UTC), std::nullopt},
        ChatCard::Garments{QStringLiteral("g1"),
                           QStringLiteral("Pieces that go with it"),
                           {denim->id(), coat->id(), dress->id(), jumper->id()}},
        ChatCard::Confirm{
            QStringLiteral("c1"), QStringLiteral("Remove Pilled grey hoodie?"),
            QStringLiteral("It goes from your closet with its photo. You haven't worn it since spring."),
            old->id(), std::nullopt},
        ChatCard::Problem{QStringLiteral("x1"), QStringLiteral("Couldn't read that page"),
                          QStringLiteral("shop.example.org answered with an error (403). Paste the details "
                                         "instead, or try another link.")},
        ChatCard::Result{QStringLiteral("r1"), outfit},
        ChatCard::Search{
            QStringLiteral("s1"),
            QStringLiteral("wool coat"),
            {SearchHit{QStringLiteral("Boiled wool coat — Norrow"),
                       QStringLiteral("https://norrow.example/coat"), QStringLiteral("norrow.example"),
                       QStringLiteral("A long coat in boiled merino with dropped shoulders and deep "
                                      "pockets, in charcoal and camel.")},
             SearchHit{QStringLiteral("Wool coats for winter"),
                       QStringLiteral("https://shop.example.org/coats"), QStringLiteral("shop.example.org"),
                       QString()}}},
    };
    auto message = std::make_shared<ChatMessage>(
        QStringLiteral("assistant"), QStringLiteral("Here's what I found."), QStringList(), QStringList());
    // If the cards are refused, or the message can't be stored or saved, the run ends with 1.
    if (!message->setCards(cards) || !store->insert(message) || !store->save())
        return 1;

    // Each pass sets the appearance before building any view, so the views read that appearance as
    // they are made.
    for (const auto &[appearance, suffix] : {std::pair{AppAppearance::Light, QStringLiteral("light")},
                                             std::pair{AppAppearance::Dark, QStringLiteral("dark")}}) {
        Theme::setAppearance(appearance);
        ContentView content(AppPages::instance(), store.get(), nullptr, &StylistService::shared());
        ChatEngine *engine = content.host().chatEngine();
        // Reloading reads the saved message back from the store. `value(0)` yields null if none
        // came back.
        engine->reload();
        const ChatMessagePtr shown = engine->messages().value(0);
        if (!shown)
            return 1;

        Column page;
        page.setObjectName(QStringLiteral("chatCardShots"));
        page.column()->addWidget(new TextBlock(shown->text(), Theme::font(14), Theme::text(), &page));
        ChatCardView *proposalView = nullptr;
        for (const ChatCard &card : shown->cards()) {
            // Each card gets its own view. The proposal's view is kept for the extra pictures.
            auto *view = new ChatCardView(card, shown, *engine, content.host(), &page);
            page.column()->addWidget(view, 0, Qt::AlignLeft);
            if (card.kind() == ChatCard::Kind::Proposal)
                proposalView = view;
        }
        page.column()->addStretch(1);
        // A first size from the size hint lets the page lay out while shown. After settling, the
        // height is taken again from height-for-width at 720 when the layout gives one, or the
        // size hint otherwise.
        page.resize(720, page.sizeHint().height());
        page.show();
        shots::settle(300);
        page.resize(720, page.heightForWidth(720) > 0 ? page.heightForWidth(720) : page.sizeHint().height());
        if (!shots::shoot(page, QDir(out).filePath(QStringLiteral("chat-cards-%1.png").arg(suffix)), 400))
            return 1;

        // The proposal with the palette of its second colour open, taken from
        // the screen so the popup shows.
        if (proposalView) {
            // A click on the second swatch opens its palette as a popup. A widget grab would miss
            // the popup, so the screen is grabbed instead.
            if (auto *swatch =
                    proposalView->body()->findChild<QAbstractButton *>(QStringLiteral("proposalSwatch1")))
                swatch->click();
            shots::settle(200);
            // The area runs 360 down from the card's top-left in screen coordinates, so it takes
            // in the popup below the swatch.
            const QRect area(proposalView->mapToGlobal(QPoint(0, 0)), QSize(proposalView->width(), 360));
            const QPixmap grab =
                page.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            if (!shots::save(grab.toImage(),
                             QDir(out).filePath(QStringLiteral("chat-palette-%1.png").arg(suffix))))
                return 1;
            // The click-opened palette is closed first, so the keyboard run opens it afresh.
            if (auto *card = qobject_cast<ProposalCard *>(proposalView->body()))
                if (card->palette())
                    card->palette()->close();
            // The palette of the same colour opened from the keyboard (on
            // itself), an arrow into its first swatch and one more on: the
            // ring shows which.
            if (auto *swatch =
                    proposalView->body()->findChild<QAbstractButton *>(QStringLiteral("proposalSwatch1"))) {
                // Focus comes by tab reason so the focus ring can show. Space opens the palette.
                swatch->setFocus(Qt::TabFocusReason);
                pressKey(swatch, Qt::Key_Space);
                shots::settle(100);
                // Each arrow goes to whatever holds focus at that moment, since focus moves into
                // the palette and then along its swatches.
                for (int step = 0; step < 2; ++step) {
                    if (QWidget *focused = QApplication::focusWidget())
                        pressKey(focused, Qt::Key_Right);
                }
                shots::settle(200);
                const QPixmap keyed =
                    page.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
                if (!shots::save(
                        keyed.toImage(),
                        QDir(out).filePath(QStringLiteral("chat-palette-keyboard-%1.png").arg(suffix))))
                    return 1;
                if (auto *card = qobject_cast<ProposalCard *>(proposalView->body()))
                    if (card->palette())
                        card->palette()->close();
                // The pointer again for the pictures after, which show no ring.
                pressPointer(&page);
            }
            // The same proposal once added: dimmed, nothing left to press.
            if (auto *add = proposalView->body()->findChild<QAbstractButton *>(QStringLiteral("proposalAdd")))
                add->click();
            if (!shots::shoot(*proposalView,
                              QDir(out).filePath(QStringLiteral("chat-proposal-added-%1.png").arg(suffix)),
                              300))
                return 1;
        }
        // The message and the closet as they were, for the next appearance.
        for (const ChatCard &card : shown->cards())
            if (const auto *added = card.as<ChatCard::Proposal>(); added && added->addedGarmentID)
                if (const GarmentPtr piece = store->garment(*added->addedGarmentID))
                    store->remove(piece);
        if (!shown->setCards(cards) || !store->save())
            return 1;
    }
    // The photo is the only file left outside the temporary folder.
    images.remove(photo);
    return 0;
}
