/*
 * Tests the chat page's message box and its two popover panels by pressing keys and clicking the
 * real widgets of a test window. Each test then checks the outcome on the window's ChatEngine and
 * in the stored settings. init builds a new WindowTestBed before every test function and every
 * data row, and cleanup destroys it, so no widget, setting or file carries from one test to the
 * next. Tests that need a backend or setting choose it before open(), so the chat page is built
 * with it. Only after open() do page(), composer() and engine() return usable objects.
 */
#include "chat/chatengine.h"
#include "focusmarks.h"
#include "scriptedmodelserver.h"
#include "ssescript.h"
#include "views/chat/chatcomposer.h"
#include "views/chat/chatpopover.h"
#include "views/chat/chatview.h"
#include "views/chat/composerfield.h"
#include "views/chat/internetswitch.h"
#include "views/chat/pendingstrip.h"
#include "views/chat/promptpanel.h"
#include "views/chat/toggleswitch.h"
#include "views/shared/camerabutton.h"
#include "views/shared/focusring.h"
#include "views/shared/glassbutton.h"
#include "views/shared/photochooser.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using testsupport::WindowTestBed;

// The message box and the two panels of the chat page, driven through
// their widgets on the window's chat engine and settings.
class TestChatComposer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so reduced motion stays on for the whole run.
    void initTestCase();
    void init();
    void cleanup();

    void returnSendsTheDraftAndEmptiesTheField_data();
    void returnSendsTheDraftAndEmptiesTheField();
    void shiftReturnBreaksTheLine();
    void sendFollowsTheDraftAndThePhotos();
    void whileWorkingStopShowsAndTheDraftStays();
    void placeholderOnScreenFollowsTheTurn_data();
    void placeholderOnScreenFollowsTheTurn();
    void draftOutlivesASectionChange();
    void internetCapsuleTwiceLeavesTheSetting_data();
    void internetCapsuleTwiceLeavesTheSetting();
    void waitingPhotosStripAndLimit();
    void palettePhotoWaitsInItsColour();
    void withoutPhotosTheControlsSayWhy();
    void hintAndStatusSitOnTheRowsCentre();
    void attachChooserIsThePhotoChooser();
    void chosenPhotoGivesTheFocusToTheAddTile_data();
    void chosenPhotoGivesTheFocusToTheAddTile();

    void instructionsEditorStoresOnlyRealChanges();
    void tabLeavesTheInstructionsEditor_data();
    void tabLeavesTheInstructionsEditor();
    void toolsPanelDimsTheInternetRows();

private:
    // Opens the content window and shows the chat section; page(), composer() and engine() rely on
    // this having run.
    void open();
    ChatView *page() const;
    ChatComposer *composer() const { return page()->composer(); }
    // Dereferences the content's engine without a check, so it may only be called once the content
    // is open.
    ChatEngine &engine() const { return *m_bed->content()->chatEngine(); }
    // Writes a small PNG into the bed's files and returns its path, or an empty string when saving
    // fails.
    QString writeImage(const QString &name) const;

    // Owned here and replaced for each test; every widget pointer a test takes belongs to this bed
    // and dies with it.
    std::unique_ptr<WindowTestBed> m_bed;
};

void TestChatComposer::initTestCase()
{
    Theme::setReducedMotion(true);
}

// A failed check here makes Qt Test skip the test function that follows.
void TestChatComposer::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestChatComposer::cleanup()
{
    // Destroying the bed ends its window, engine and settings, so pointers kept from the finished
    // test are gone after this.
    m_bed.reset();
}

void TestChatComposer::open()
{
    // A failed QVERIFY here returns from open only; the calling test goes on, and its later checks
    // are the ones that fail.
    QVERIFY(m_bed->openContent());
    m_bed->content()->setSection(AppSection::Chat);
    QVERIFY(page());
}

ChatView *TestChatComposer::page() const
{
    // Null when the content is not open or its root page is not a ChatView, for example after
    // switching to the closet section.
    return m_bed->content() ? qobject_cast<ChatView *>(m_bed->content()->rootPage()) : nullptr;
}

QString TestChatComposer::writeImage(const QString &name) const
{
    // A 20 by 20 image filled with one colour, enough for the strip to decode and show as a tile.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_bed->filePath(name);
    // An empty path on failure is passed on as it is, and the checks that use it fail later.
    return image.save(path, "PNG") ? path : QString();
}

void TestChatComposer::returnSendsTheDraftAndEmptiesTheField_data()
{
    // The modifiers are stored as int and turned back into Qt::KeyboardModifiers when the key is
    // pressed.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::NoModifier);
    // Return on its own and Ctrl+Return must both send.
    QTest::newRow("Ctrl+Return") << int(Qt::ControlModifier);
}

void TestChatComposer::returnSendsTheDraftAndEmptiesTheField()
{
    QFETCH(int, modifiers);
    open();
    // The spy is made before the send, so it counts a turn that ends during the key press itself;
    // the last check then either finds it or waits up to ten seconds.
    QSignalSpy ended(&engine(), &ChatEngine::turnTaskEnded);
    ComposerField *field = composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("A linen shirt"));
    // Send becomes enabled as soon as the draft holds visible text.
    QVERIFY(composer()->actionButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    // The field is emptied by the same key press that sends.
    QVERIFY(field->toPlainText().isEmpty());
    // The engine took it: the user's message and the reply are stored.
    QVERIFY(engine().messages().size() >= 1);
    QCOMPARE(engine().messages().first()->text(), QStringLiteral("A linen shirt"));
    QVERIFY(!ended.isEmpty() || ended.wait(10'000));
}

void TestChatComposer::shiftReturnBreaksTheLine()
{
    open();
    ComposerField *field = composer()->field();
    field->setFocus();
    // Height of the empty field, the baseline for growth.
    const int oneLine = field->height();
    QTest::keyClicks(field, QStringLiteral("First"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("Second"));
    QCOMPARE(field->toPlainText(), QStringLiteral("First\nSecond"));
    QVERIFY(engine().messages().isEmpty());
    // The field grew by a line, and stops growing at six.
    QVERIFY(field->height() > oneLine);
    // Ten more line breaks take the text well past six lines, so the field is at its cap before
    // its height is measured.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    const int six = field->height();
    // One line more past the cap must leave the height unchanged.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(field->height(), six);
}

void TestChatComposer::sendFollowsTheDraftAndThePhotos()
{
    open();
    GlassButton *send = composer()->actionButton();
    QCOMPARE(send->accessibleName(), QStringLiteral("Send"));
    // Empty draft: Send is disabled.
    QVERIFY(!send->isEnabled());
    // Spaces and a tab alone do not enable Send.
    composer()->setDraft(QStringLiteral("  \t "));
    QVERIFY(!send->isEnabled());
    // Return with spaces only empties the field and sends nothing.
    QTest::keyClick(composer()->field(), Qt::Key_Return);
    QVERIFY(composer()->draft().isEmpty());
    QVERIFY(engine().messages().isEmpty());

    // Two line breaks do enable Send, yet clicking it only empties the draft and stores no
    // message.
    composer()->setDraft(QStringLiteral("\n\n"));
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(composer()->draft().isEmpty());
    QVERIFY(engine().messages().isEmpty());

    // A waiting photo with no text is enough to enable Send.
    engine().setPendingImages({writeImage(QStringLiteral("only.png"))});
    QVERIFY(send->isEnabled());
}

void TestChatComposer::whileWorkingStopShowsAndTheDraftStays()
{
    open();
    // Taken before any click, so the capsule and the panel switch can be checked against the
    // starting value.
    const bool internetBefore = m_bed->settings().internetAccess();
    GlassButton *action = composer()->actionButton();
    // Stored so the Stop state can be checked against the same place on screen.
    const QRect slot = action->geometry();
    // Marks a turn as running without any model server, which is all the button and the
    // placeholder respond to.
    engine().setIsWorking(true);
    // Stop takes Send's place: the same button, renamed, enabled with an empty draft.
    QCOMPARE(action->accessibleName(), QStringLiteral("Stop"));
    QCOMPARE(action->toolTip(), QStringLiteral("Stop"));
    QCOMPARE(action->objectName(), QStringLiteral("stopButton"));
    QVERIFY(action->isVisible() && action->isEnabled());
    QCOMPARE(action->geometry(), slot);
    QCOMPARE(composer()->field()->placeholderText(),
             QStringLiteral("Type your next message. Send it when this reply is done."));

    ComposerField *field = composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("next one"));
    // While a turn runs, Return neither sends nor clears the text.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->toPlainText(), QStringLiteral("next one"));
    QVERIFY(engine().messages().isEmpty());

    // The capsule cannot be clicked; the panel's switch still flips the setting.
    InternetSwitch *capsule = composer()->internetSwitch();
    QVERIFY(!capsule->isEnabled());
    QTest::mouseClick(capsule, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), internetBefore);
    // Opens the popover that holds the tools panel and its internet switch.
    page()->toggleTools();
    QVERIFY(page()->popover());
    auto *toggle = page()->popover()->findChild<ToggleSwitch *>(QStringLiteral("toolsInternetToggle"));
    QVERIFY(toggle && toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), !internetBefore);
    // The capsule follows the setting even while it is disabled.
    QCOMPARE(capsule->isOn(), !internetBefore);

    // Stop ends the turn; Send returns with the draft still there.
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(!engine().isWorking());
    QCOMPARE(action->accessibleName(), QStringLiteral("Send"));
    QVERIFY(action->isEnabled());
    QCOMPARE(field->toPlainText(), QStringLiteral("next one"));
}

void TestChatComposer::placeholderOnScreenFollowsTheTurn_data()
{
    // Each row is one way a running turn can end.
    QTest::addColumn<QString>("ending");
    QTest::newRow("answer") << "answer";
    QTest::newRow("error") << "error";
    QTest::newRow("Stop") << "stop";
    QTest::newRow("New chat") << "new chat";
}

void TestChatComposer::placeholderOnScreenFollowsTheTurn()
{
    QFETCH(QString, ending);
    ScriptedModelServer server;
    // The engine talks to a scripted local server, so each reply is queued before the message is
    // sent.
    QVERIFY(m_bed->useLocalModel(server));
    if (ending == QStringLiteral("answer"))
        server.queueStream(SseScript().content(QStringLiteral("Here it is.")).done());
    else if (ending == QStringLiteral("error"))
        server.queueChat(ScriptedModelServer::errorReply(500, QStringLiteral("The model crashed.")));
    else
        server.queueStream(SseScript().content(QStringLiteral("Looking")).pause(60'000).done());
    open();
    // A caret that does not blink: the screen and a fresh drawing agree.
    const int flash = QApplication::cursorFlashTime();
    // With the caret drawn steadily, a screen grab and a fresh drawing can match pixel for pixel;
    // the scope guard puts the old flash time back even when a check fails.
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    ComposerField *field = composer()->field();
    // What the screen shows of the field, against the field drawn afresh.
    const auto shownAsDrawn = [field] {
        QWidget *window = field->window();
        // The field's rectangle in window coordinates, which both grabs use.
        const QRect area(field->mapTo(window, QPoint()), field->size());
        const QImage screen =
            window->screen()
                ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
                .toImage();
        const QImage drawn = window->grab(area).toImage();
        return !screen.isNull() &&
               screen.convertToFormat(QImage::Format_RGB32) == drawn.convertToFormat(QImage::Format_RGB32);
    };

    QSignalSpy ended(&engine(), &ChatEngine::turnTaskEnded);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("A linen shirt"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(engine().isWorking());
    QCOMPARE(field->placeholderText(),
             QStringLiteral("Type your next message. Send it when this reply is done."));
    // Retried until the repaint of the new placeholder has reached the screen.
    QTRY_VERIFY(shownAsDrawn());

    // The answer and error rows end by themselves; the other two end the turn by a click.
    if (ending == QStringLiteral("stop"))
        composer()->actionButton()->click();
    else if (ending == QStringLiteral("new chat"))
        m_bed->find<QAbstractButton>(QStringLiteral("newChatButton"))->click();
    QVERIFY(!ended.isEmpty() || ended.wait(10'000));
    QVERIFY(!engine().isWorking());
    // When the turn ends the field has the focus again, whichever way it ended.
    QVERIFY(field->hasFocus());
    QCOMPARE(field->placeholderText(),
             QStringLiteral("Tell me about a piece, or paste the link you bought it from…"));
    QTRY_VERIFY(shownAsDrawn());
}

void TestChatComposer::draftOutlivesASectionChange()
{
    QVERIFY(m_bed->openContent());
    // Goes through the sidebar row, the same way a user changes section.
    QVERIFY(m_bed->click(QStringLiteral("sidebarRow_chat")));
    QVERIFY(page());
    composer()->field()->setFocus();
    QTest::keyClicks(composer()->field(), QStringLiteral("A cream coat"));
    engine().setPendingImages({writeImage(QStringLiteral("coat.png"))});
    QVERIFY(m_bed->click(QStringLiteral("sidebarRow_closet")));
    // In another section the root page is not a ChatView, so page() is null.
    QVERIFY(!page());
    QVERIFY(m_bed->click(QStringLiteral("sidebarRow_chat")));
    QVERIFY(page());
    QCOMPARE(composer()->draft(), QStringLiteral("A cream coat"));
    // The waiting photos are kept on the engine, which outlives the page.
    QCOMPARE(engine().pendingImages().size(), 1);
    QVERIFY(composer()->actionButton()->isEnabled());
    // Typing goes on after it.
    composer()->field()->setFocus();
    QTest::keyClicks(composer()->field(), QStringLiteral(" in camel"));
    QCOMPARE(composer()->draft(), QStringLiteral("A cream coat in camel"));
}

void TestChatComposer::internetCapsuleTwiceLeavesTheSetting_data()
{
    QTest::addColumn<bool>("start");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestChatComposer::internetCapsuleTwiceLeavesTheSetting()
{
    QFETCH(bool, start);
    // Set before open, so the capsule is built showing the starting value.
    m_bed->settings().setInternetAccess(start);
    open();
    InternetSwitch *capsule = composer()->internetSwitch();
    QCOMPARE(capsule->accessibleName(), QStringLiteral("Internet access"));
    QTest::mouseClick(capsule, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), !start);
    // Heard as a switch in its new state.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(capsule);
    QVERIFY(heard && heard->state().checkable);
    QCOMPARE(bool(heard->state().checked), !start);
    QTest::mouseClick(capsule, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), start);
    // Synced so the value read next is the one stored under the key; it is stored as the text
    // "true" or "false".
    m_bed->settings().userDefaults().sync();
    QCOMPARE(m_bed->settings().userDefaults().value(QStringLiteral("tw.chat.readLinks")).toString(),
             start ? QStringLiteral("true") : QStringLiteral("false"));
}

void TestChatComposer::waitingPhotosStripAndLimit()
{
    // The local backend accepts photos, so the strip, camera and attach controls are active.
    m_bed->settings().setBackend(StylistBackend::Local);
    open();
    PendingStrip *strip = composer()->strip();
    // With nothing waiting the strip is hidden.
    QVERIFY(!strip->isVisible());

    const QStringList three = {writeImage(QStringLiteral("1.png")), writeImage(QStringLiteral("2.png")),
                               writeImage(QStringLiteral("3.png"))};
    engine().setPendingImages(three);
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->removeButtons().size(), 3);
    // The tile widgets are kept to check later that the strip reuses them instead of building new
    // ones.
    QWidget *firstTile = strip->removeButtons().at(0)->parentWidget();
    QWidget *lastTile = strip->removeButtons().at(2)->parentWidget();
    // Removes the middle photo, at index 1.
    QTest::mouseClick(strip->removeButtons().at(1), Qt::LeftButton);
    QCOMPARE(engine().pendingImages(), (QStringList{three.at(0), three.at(2)}));
    // The user's own files stay where they are.
    QVERIFY(QFile::exists(three.at(1)));
    // The photos still waiting keep their tiles (nothing is decoded again);
    // the remove buttons are named for their new places.
    QCOMPARE(strip->removeButtons().at(0)->parentWidget(), firstTile);
    QCOMPARE(strip->removeButtons().at(1)->parentWidget(), lastTile);
    // The button that was third is now second and is named for place 2.
    QCOMPARE(strip->removeButtons().at(1)->accessibleName(), QStringLiteral("Remove photo 2"));
    QTest::mouseClick(strip->removeButtons().at(1), Qt::LeftButton);
    QCOMPARE(engine().pendingImages(), QStringList{three.at(0)});
    // Setting the same three paths again keeps the first tile and builds the strip back to three
    // buttons.
    engine().setPendingImages(three);
    QCOMPARE(strip->removeButtons().at(0)->parentWidget(), firstTile);
    QCOMPARE(strip->removeButtons().size(), 3);

    // Six photos is the most a message takes: the add tile goes away and the camera is disabled.
    QStringList six;
    for (int i = 0; i < 6; ++i)
        six.append(writeImage(QStringLiteral("six%1.png").arg(i)));
    engine().setPendingImages(six);
    QVERIFY(!strip->addTile());
    QVERIFY(!composer()->cameraButton()->isEnabled());
    // The attach button still opens the chooser, which then adds none.
    QVERIFY(composer()->attachButton()->isEnabled());
    QTest::mouseClick(composer()->attachButton(), Qt::LeftButton);
    QVERIFY(page()->chooser());
    QVERIFY(!m_bed->content()->toasts()->text());
    // The chooser's selection is sent directly as a signal, so no file dialog interaction is
    // needed.
    Q_EMIT page()->chooser()->filesSelected({writeImage(QStringLiteral("seventh.png"))});
    // At the limit the chosen file is not added and the list is unchanged.
    QCOMPARE(engine().pendingImages(), six);
    // The seventh is left out, and said to be.
    QCOMPARE(m_bed->content()->toasts()->text(),
             std::optional<QString>(
                 QStringLiteral("A message takes six photos at most; the rest were left out.")));
    page()->chooser()->close();
    // A camera photo arriving anyway is not added.
    composer()->takeCameraPhoto(writeImage(QStringLiteral("camera.png")));
    QCOMPARE(engine().pendingImages(), six);

    // Back to five, the add tile and the camera return; the camera photo then appends the sixth
    // path, so the list equals six again in the same order.
    engine().setPendingImages(six.first(5));
    QVERIFY(strip->addTile());
    QVERIFY(composer()->cameraButton()->isEnabled());
    composer()->takeCameraPhoto(six.last());
    QCOMPARE(engine().pendingImages(), six);
}

void TestChatComposer::palettePhotoWaitsInItsColour()
{
    // One colour in a 1-bit palette: scaled by the decoder, it came out as
    // a black-and-white dither.
    m_bed->settings().setBackend(StylistBackend::Local);
    open();
    // Format_Mono with a two-entry colour table; fill(0) gives every pixel entry 0, the one colour
    // tested.
    QImage mono(600, 600, QImage::Format_Mono);
    mono.setColorTable({qRgb(0xc0, 0x63, 0x3f), qRgb(255, 255, 255)});
    mono.fill(0);
    const QString path = m_bed->filePath(QStringLiteral("square.png"));
    QVERIFY(mono.save(path, "PNG"));
    engine().setPendingImages({path});
    QWidget *tile = composer()->strip()->removeButtons().first()->parentWidget();
    // Passes when the three channel differences add up to under 24, for example off by 10 in red
    // and 10 in green and exact in blue gives 20.
    const auto near = [](const QColor &colour) {
        return qAbs(colour.red() - 0xc0) + qAbs(colour.green() - 0x63) + qAbs(colour.blue() - 0x3f) < 24;
    };
    // The photo square lies under the remove button's corner; its middle
    // and a neighbour are the photo's colour once it is decoded.
    QTRY_VERIFY(near(tile->grab().toImage().pixelColor(28, 34)));
    // A second grab checks neighbouring pixels once decoding is done.
    const QImage shown = tile->grab().toImage();
    QVERIFY2(near(shown.pixelColor(29, 34)), qPrintable(shown.pixelColor(29, 34).name()));
    QVERIFY2(near(shown.pixelColor(20, 30)), qPrintable(shown.pixelColor(20, 30).name()));
}

void TestChatComposer::withoutPhotosTheControlsSayWhy()
{
    // The on-device model: not on this computer, and it cannot see photos.
    m_bed->settings().setBackend(StylistBackend::Apple);
    open();
    // The normal placeholder stays; only the photo controls change.
    QCOMPARE(composer()->field()->placeholderText(),
             QStringLiteral("Tell me about a piece, or paste the link you bought it from…"));
    QCOMPARE(composer()->hintLabel()->text(),
             QStringLiteral("Photos need a model that can look at photos. Choose one in Settings."));
    QVERIFY(!composer()->attachButton()->isEnabled());
    QCOMPARE(composer()->attachButton()->toolTip(),
             QStringLiteral("Photos need a model that can look at photos"));
    QVERIFY(!composer()->cameraButton()->isEnabled());
    QVERIFY(composer()->statusLabel()->isVisible());
    QCOMPARE(composer()->statusLabel()->text(), QStringLiteral("Model unavailable"));
    // Photos already waiting are still shown, and the add tile still opens the chooser.
    engine().setPendingImages({writeImage(QStringLiteral("kept.png"))});
    QVERIFY(composer()->strip()->isVisible());
    QTest::mouseClick(composer()->strip()->addTile(), Qt::LeftButton);
    QVERIFY(page()->chooser());
    page()->chooser()->close();
}

void TestChatComposer::hintAndStatusSitOnTheRowsCentre()
{
    // Both show with the on-device model, which is not on this computer.
    m_bed->settings().setBackend(StylistBackend::Apple);
    open();
    // Waits for the window to be shown so that the layout has given the labels and buttons their
    // final geometry.
    QVERIFY(QTest::qWaitForWindowExposed(composer()->window()));
    QTRY_VERIFY(composer()->statusLabel()->isVisible());
    // The vertical centre of the attach button stands for the row.
    const qreal row = composer()->attachButton()->geometry().center().y();
    // A text block draws its line from its top.
    for (QWidget *text : {static_cast<QWidget *>(composer()->hintLabel()),
                          static_cast<QWidget *>(composer()->statusLabel())}) {
        // Top plus half the size hint height; for example a top of 10 and a hint height of 17
        // gives 18.5, which passes for a row centre between 17.5 and 19.5.
        const qreal line = text->y() + text->sizeHint().height() / 2.0;
        QVERIFY2(qAbs(line - row) <= 1,
                 qPrintable(
                     QStringLiteral("%1: line at %2, row at %3").arg(text->objectName()).arg(line).arg(row)));
    }
}

void TestChatComposer::attachChooserIsThePhotoChooser()
{
    m_bed->settings().setBackend(StylistBackend::Local);
    open();
    QTest::mouseClick(composer()->attachButton(), Qt::LeftButton);
    QFileDialog *dialog = page()->chooser();
    QVERIFY(dialog);
    // The chooser the add form and the inbox open (its lists are checked
    // there): images first and chosen, several files at once.
    QCOMPARE(dialog->nameFilters(), photochooser::nameFilters());
    QCOMPARE(dialog->selectedNameFilter(), photochooser::nameFilters().constFirst());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->close();
}

void TestChatComposer::chosenPhotoGivesTheFocusToTheAddTile_data()
{
    // With a photo waiting the strip shows its add tile, which is then the opener; with none, the
    // attach button opens the chooser.
    QTest::addColumn<bool>("waiting"); // a photo waits already
    QTest::addColumn<QString>("opener");
    QTest::newRow("the add tile") << true << "pendingAdd";
    QTest::newRow("the attach button") << false << "attachButton";
}

void TestChatComposer::chosenPhotoGivesTheFocusToTheAddTile()
{
    QFETCH(bool, waiting);
    QFETCH(QString, opener);
    m_bed->settings().setBackend(StylistBackend::Local);
    open();
    if (waiting)
        engine().setPendingImages({writeImage(QStringLiteral("first.png"))});
    const QString chosen = writeImage(QStringLiteral("chosen.png"));
    auto *button = m_bed->find<QAbstractButton>(opener);
    QVERIFY(button && button->isVisible());
    // Focus given with the Tab reason, then Space activates the button as from the keyboard.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    // A QPointer, because the dialog is deleted after it closes; the later QTRY waits for it to
    // turn null.
    QPointer<QFileDialog> dialog = page()->chooser();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // The photo named in the chooser, and Return there.
    dialog->selectFile(chosen);
    // Waits until the focus is inside the dialog, so that Return goes to it.
    QTRY_VERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!dialog);
    // The chosen photo is added after the one already waiting, if any.
    QCOMPARE(engine().pendingImages().size(), waiting ? 2 : 1);

    // Back on the page, on the add tile after the photos, ringed: typing
    // and Tab go on from there.
    QAbstractButton *add = composer()->strip()->addTile();
    QVERIFY(add && add->isVisible());
    QWidget *window = m_bed->top();
    // The add tile already holds the window's focus before the window is active again.
    QTRY_COMPARE(window->focusWidget(), add);
    // The window comes back as the chooser goes (the window manager's part).
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), add);
    // The focus ring shows around the add tile, as it does for keyboard focus.
    QVERIFY(focusring::shows(add));
    QVERIFY(testsupport::focusMark(add).ring >= 8);
    // Tab from the add tile moves on to the message field.
    QTest::keyClick(add, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), composer()->field());
}

void TestChatComposer::instructionsEditorStoresOnlyRealChanges()
{
    open();
    // Opens the popover that holds the instructions panel.
    page()->togglePrompt();
    QVERIFY(page()->popover());
    auto *panel = page()->popover()->findChild<PromptPanel *>();
    QVERIFY(panel);
    QPlainTextEdit *editor = panel->editor();
    const QString persona = ChatEngine::defaultPersona;
    // With no custom prompt the editor shows the built-in persona and Reset is disabled.
    QCOMPARE(editor->toPlainText(), persona);
    QVERIFY(!panel->resetButton()->isEnabled());
    QCOMPARE(panel->statusLine()->text(), QStringLiteral("Using the built-in instructions."));

    // A word added, then taken away again: nothing stays stored.
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" Brief."));
    // Each keystroke stores the editor's text, which is now the persona plus the added words.
    QCOMPARE(m_bed->settings().chatPrompt(), persona + QStringLiteral(" Brief."));
    QVERIFY(panel->resetButton()->isEnabled());
    QCOMPARE(panel->statusLine()->text(),
             QStringLiteral("Custom instructions — they apply from your next message."));
    // Seven backspaces remove the seven characters of " Brief.", a space, five letters and a full
    // stop.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    // Text equal to the persona is stored as an empty prompt, not as a copy of it.
    QVERIFY(m_bed->settings().chatPrompt().isEmpty());
    m_bed->settings().userDefaults().sync();
    QCOMPARE(m_bed->settings().userDefaults().value(QStringLiteral("tw.chat.prompt")).toString(), QString());
    QVERIFY(!panel->resetButton()->isEnabled());

    // Everything deleted: the built-in text shows again at once.
    QTest::keyClicks(editor, QStringLiteral(" Mine."));
    editor->selectAll();
    // Deleting everything brings the persona straight back and stores nothing.
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->toPlainText(), persona);
    QVERIFY(m_bed->settings().chatPrompt().isEmpty());

    // The persona with a line break added counts as the persona.
    editor->moveCursor(QTextCursor::End);
    // A trailing line break alone still counts as the persona, so nothing is stored.
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(m_bed->settings().chatPrompt().isEmpty());

    // Reset forgets the user's own text.
    editor->setPlainText(QStringLiteral("Answer in one line."));
    QCOMPARE(m_bed->settings().chatPrompt(), QStringLiteral("Answer in one line."));
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    QVERIFY(m_bed->settings().chatPrompt().isEmpty());
    QCOMPARE(editor->toPlainText(), persona);
    QVERIFY(!panel->resetButton()->isEnabled());
}

void TestChatComposer::tabLeavesTheInstructionsEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("custom");
    // The two keys are run with the built-in text and with a custom prompt.
    QTest::newRow("Tab, built-in text") << int(Qt::Key_Tab) << false;
    QTest::newRow("Shift+Tab, built-in text") << int(Qt::Key_Backtab) << false;
    QTest::newRow("Tab, own text") << int(Qt::Key_Tab) << true;
    QTest::newRow("Shift+Tab, own text") << int(Qt::Key_Backtab) << true;
}

void TestChatComposer::tabLeavesTheInstructionsEditor()
{
    QFETCH(int, key);
    QFETCH(bool, custom);
    if (custom)
        m_bed->settings().setChatPrompt(QStringLiteral("Answer in one line."));
    open();
    QTest::mouseClick(m_bed->find<GlassButton>(QStringLiteral("chatPromptButton")), Qt::LeftButton);
    QPointer<ChatPopover> popover = page()->popover();
    QVERIFY(popover);
    auto *panel = popover->findChild<PromptPanel *>();
    // A QPointer, because closing the popover may delete the editor.
    QPointer<QPlainTextEdit> editor = panel->editor();
    const QString shown = editor->toPlainText();
    const QString stored = m_bed->settings().chatPrompt();
    editor->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(editor->hasFocus());
    editor->moveCursor(QTextCursor::End);
    // Pressed at the end of the text, so a Tab inserted into the text would change the stored
    // prompt; the check that follows requires it to stay the same.
    QTest::keyClick(editor, Qt::Key(key));
    QCOMPARE(m_bed->settings().chatPrompt(), stored);
    if (custom) {
        // Reset is the popover's other control.
        QVERIFY(popover && popover->isVisible());
        // With custom text Reset is enabled, so the focus moves to it and the popover stays open.
        QCOMPARE(QApplication::focusWidget(), panel->resetButton());
        QCOMPARE(editor->toPlainText(), shown);
        QCOMPARE(panel->statusLine()->text(),
                 QStringLiteral("Custom instructions — they apply from your next message."));
    } else {
        // Nothing else in it takes the focus: it closes, back to its button.
        QTRY_VERIFY(!popover || !popover->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), m_bed->find<QWidget>(QStringLiteral("chatPromptButton")));
    }
}

void TestChatComposer::toolsPanelDimsTheInternetRows()
{
    // Internet off first, so the two web rows start dimmed.
    m_bed->settings().setInternetAccess(false);
    open();
    QTest::mouseClick(m_bed->find<GlassButton>(QStringLiteral("chatToolsButton")), Qt::LeftButton);
    QVERIFY(page()->popover());
    auto *count = page()->popover()->findChild<TextBlock *>(QStringLiteral("toolsCount"));
    QVERIFY(count);
    QVERIFY(count->text().startsWith(QStringLiteral("Nine things chat can do. ")));

    const auto rows = page()->popover()->findChildren<QWidget *>(QStringLiteral("toolRow"));
    // One row for each tool the count line names.
    QCOMPARE(rows.size(), 9);
    // A failed QVERIFY or QCOMPARE here returns from the lambda only; the test still records the
    // failure.
    const auto check = [&](bool internet) {
        for (QWidget *row : rows) {
            const bool web = row->accessibleName() == QStringLiteral("Read a link") ||
                             row->accessibleName() == QStringLiteral("Search the web");
            const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
            QVERIFY(effect);
            // Only the two web rows are dimmed, to half opacity, and only while internet access is
            // off.
            QCOMPARE(effect->opacity(), web && !internet ? 0.5 : 1.0);
            const QString badge = row->findChild<TextBlock *>(QStringLiteral("toolBadge"))->text();
            if (web)
                QCOMPARE(badge, internet ? QStringLiteral("internet") : QStringLiteral("internet · off"));
            else
                QVERIFY(!badge.contains(QStringLiteral("off")));
        }
    };
    check(false);
    auto *toggle = page()->popover()->findChild<ToggleSwitch *>(QStringLiteral("toolsInternetToggle"));
    // The panel switch changes the setting directly, and the rows are checked again in the new
    // state.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(m_bed->settings().internetAccess());
    check(true);
    // The composer's capsule shows it at once.
    QVERIFY(composer()->internetSwitch()->isOn());
}

// Provides main, builds the application object and runs every private slot as a test, calling init
// and cleanup around each one.
QTEST_MAIN(TestChatComposer)
#include "tst_chatcomposer.moc"
