#include "chat/chatengine.h"
#include "views/chat/chatcomposer.h"
#include "views/chat/chatpopovers.h"
#include "views/chat/chatview.h"
#include "views/shared/camerabutton.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shared/glassbutton.h"
#include "windowtestbed.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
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
    void initTestCase();
    void init();
    void cleanup();

    void returnSendsTheDraftAndEmptiesTheField_data();
    void returnSendsTheDraftAndEmptiesTheField();
    void shiftReturnBreaksTheLine();
    void sendFollowsTheDraftAndThePhotos();
    void whileWorkingStopShowsAndTheDraftStays();
    void internetCapsuleTwiceLeavesTheSetting_data();
    void internetCapsuleTwiceLeavesTheSetting();
    void waitingPhotosStripAndLimit();
    void withoutPhotosTheControlsSayWhy();

    void instructionsEditorStoresOnlyRealChanges();
    void toolsPanelDimsTheInternetRows();

private:
    void open();
    ChatView *page() const;
    ChatComposer *composer() const { return page()->composer(); }
    ChatEngine &engine() const { return *m_bed->content()->chatEngine(); }
    QString writeImage(const QString &name) const;

    std::unique_ptr<WindowTestBed> m_bed;
};

void TestChatComposer::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestChatComposer::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestChatComposer::cleanup()
{
    m_bed.reset();
}

void TestChatComposer::open()
{
    QVERIFY(m_bed->openContent());
    m_bed->content()->setSection(AppSection::Chat);
    QVERIFY(page());
}

ChatView *TestChatComposer::page() const
{
    return m_bed->content() ? qobject_cast<ChatView *>(m_bed->content()->rootPage()) : nullptr;
}

QString TestChatComposer::writeImage(const QString &name) const
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_bed->filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

void TestChatComposer::returnSendsTheDraftAndEmptiesTheField_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Return") << int(Qt::ControlModifier);
}

void TestChatComposer::returnSendsTheDraftAndEmptiesTheField()
{
    QFETCH(int, modifiers);
    open();
    QSignalSpy ended(&engine(), &ChatEngine::turnTaskEnded);
    ComposerField *field = composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("A linen shirt"));
    QVERIFY(composer()->actionButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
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
    const int oneLine = field->height();
    QTest::keyClicks(field, QStringLiteral("First"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("Second"));
    QCOMPARE(field->toPlainText(), QStringLiteral("First\nSecond"));
    QVERIFY(engine().messages().isEmpty());
    // The field grew by a line, and stops growing at six.
    QVERIFY(field->height() > oneLine);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    const int six = field->height();
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(field->height(), six);
}

void TestChatComposer::sendFollowsTheDraftAndThePhotos()
{
    open();
    GlassButton *send = composer()->actionButton();
    QCOMPARE(send->accessibleName(), QStringLiteral("Send"));
    QVERIFY(!send->isEnabled());
    composer()->setDraft(QStringLiteral("  \t "));
    QVERIFY(!send->isEnabled());
    // Return with spaces only empties the field and sends nothing.
    QTest::keyClick(composer()->field(), Qt::Key_Return);
    QVERIFY(composer()->draft().isEmpty());
    QVERIFY(engine().messages().isEmpty());

    composer()->setDraft(QStringLiteral("\n\n"));
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(composer()->draft().isEmpty());
    QVERIFY(engine().messages().isEmpty());

    engine().setPendingImages({writeImage(QStringLiteral("only.png"))});
    QVERIFY(send->isEnabled());
}

void TestChatComposer::whileWorkingStopShowsAndTheDraftStays()
{
    open();
    const bool internetBefore = m_bed->settings().internetAccess();
    GlassButton *action = composer()->actionButton();
    const QRect slot = action->geometry();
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
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->toPlainText(), QStringLiteral("next one"));
    QVERIFY(engine().messages().isEmpty());

    // The capsule cannot be clicked; the panel's switch still flips the setting.
    InternetSwitch *capsule = composer()->internetSwitch();
    QVERIFY(!capsule->isEnabled());
    QTest::mouseClick(capsule, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), internetBefore);
    page()->toggleTools();
    QVERIFY(page()->popover());
    auto *toggle = page()->popover()->findChild<ToggleSwitch *>(QStringLiteral("toolsInternetToggle"));
    QVERIFY(toggle && toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), !internetBefore);
    QCOMPARE(capsule->isOn(), !internetBefore);

    // Stop ends the turn; Send returns with the draft still there.
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(!engine().isWorking());
    QCOMPARE(action->accessibleName(), QStringLiteral("Send"));
    QVERIFY(action->isEnabled());
    QCOMPARE(field->toPlainText(), QStringLiteral("next one"));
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
    m_bed->settings().setInternetAccess(start);
    open();
    InternetSwitch *capsule = composer()->internetSwitch();
    QCOMPARE(capsule->accessibleName(), QStringLiteral("Internet access"));
    QTest::mouseClick(capsule, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), !start);
    QCOMPARE(capsule->accessibleDescription(), start ? QStringLiteral("Off") : QStringLiteral("On"));
    QTest::mouseClick(capsule, Qt::LeftButton);
    QCOMPARE(m_bed->settings().internetAccess(), start);
    m_bed->settings().userDefaults().sync();
    QCOMPARE(m_bed->settings().userDefaults().value(QStringLiteral("tw.chat.readLinks")).toString(),
             start ? QStringLiteral("true") : QStringLiteral("false"));
}

void TestChatComposer::waitingPhotosStripAndLimit()
{
    m_bed->settings().setBackend(StylistBackend::Local);
    open();
    PendingStrip *strip = composer()->strip();
    QVERIFY(!strip->isVisible());

    const QStringList three = {writeImage(QStringLiteral("1.png")), writeImage(QStringLiteral("2.png")),
                               writeImage(QStringLiteral("3.png"))};
    engine().setPendingImages(three);
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->removeButtons().size(), 3);
    QWidget *firstTile = strip->removeButtons().at(0)->parentWidget();
    QWidget *lastTile = strip->removeButtons().at(2)->parentWidget();
    QTest::mouseClick(strip->removeButtons().at(1), Qt::LeftButton);
    QCOMPARE(engine().pendingImages(), (QStringList{three.at(0), three.at(2)}));
    // The user's own files stay where they are.
    QVERIFY(QFile::exists(three.at(1)));
    // The photos still waiting keep their tiles (nothing is decoded again);
    // the remove buttons are named for their new places.
    QCOMPARE(strip->removeButtons().at(0)->parentWidget(), firstTile);
    QCOMPARE(strip->removeButtons().at(1)->parentWidget(), lastTile);
    QCOMPARE(strip->removeButtons().at(1)->accessibleName(), QStringLiteral("Remove photo 2"));
    QTest::mouseClick(strip->removeButtons().at(1), Qt::LeftButton);
    QCOMPARE(engine().pendingImages(), QStringList{three.at(0)});
    engine().setPendingImages(three);
    QCOMPARE(strip->removeButtons().at(0)->parentWidget(), firstTile);
    QCOMPARE(strip->removeButtons().size(), 3);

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
    Q_EMIT page()->chooser()->filesSelected({writeImage(QStringLiteral("seventh.png"))});
    QCOMPARE(engine().pendingImages(), six);
    page()->chooser()->close();
    // A camera photo arriving anyway is not added.
    composer()->takeCameraPhoto(writeImage(QStringLiteral("camera.png")));
    QCOMPARE(engine().pendingImages(), six);

    engine().setPendingImages(six.first(5));
    QVERIFY(strip->addTile());
    QVERIFY(composer()->cameraButton()->isEnabled());
    composer()->takeCameraPhoto(six.last());
    QCOMPARE(engine().pendingImages(), six);
}

void TestChatComposer::withoutPhotosTheControlsSayWhy()
{
    // The on-device model: not on this computer, and it cannot see photos.
    m_bed->settings().setBackend(StylistBackend::Apple);
    open();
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

void TestChatComposer::instructionsEditorStoresOnlyRealChanges()
{
    open();
    page()->togglePrompt();
    QVERIFY(page()->popover());
    auto *panel = page()->popover()->findChild<PromptPanel *>();
    QVERIFY(panel);
    QPlainTextEdit *editor = panel->editor();
    const QString persona = ChatEngine::defaultPersona;
    QCOMPARE(editor->toPlainText(), persona);
    QVERIFY(!panel->resetButton()->isEnabled());
    QCOMPARE(panel->statusLine()->text(), QStringLiteral("Using the built-in instructions."));

    // A word added, then taken away again: nothing stays stored.
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" Brief."));
    QCOMPARE(m_bed->settings().chatPrompt(), persona + QStringLiteral(" Brief."));
    QVERIFY(panel->resetButton()->isEnabled());
    QCOMPARE(panel->statusLine()->text(),
             QStringLiteral("Custom instructions — they apply from your next message."));
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(m_bed->settings().chatPrompt().isEmpty());
    m_bed->settings().userDefaults().sync();
    QCOMPARE(m_bed->settings().userDefaults().value(QStringLiteral("tw.chat.prompt")).toString(), QString());
    QVERIFY(!panel->resetButton()->isEnabled());

    // Everything deleted: the built-in text shows again at once.
    QTest::keyClicks(editor, QStringLiteral(" Mine."));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->toPlainText(), persona);
    QVERIFY(m_bed->settings().chatPrompt().isEmpty());

    // The persona with a line break added counts as the persona.
    editor->moveCursor(QTextCursor::End);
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

void TestChatComposer::toolsPanelDimsTheInternetRows()
{
    m_bed->settings().setInternetAccess(false);
    open();
    QTest::mouseClick(m_bed->find<GlassButton>(QStringLiteral("chatToolsButton")), Qt::LeftButton);
    QVERIFY(page()->popover());
    auto *count = page()->popover()->findChild<TextBlock *>(QStringLiteral("toolsCount"));
    QVERIFY(count);
    QVERIFY(count->text().startsWith(QStringLiteral("Nine things chat can do. ")));

    const auto rows = page()->popover()->findChildren<QWidget *>(QStringLiteral("toolRow"));
    QCOMPARE(rows.size(), 9);
    const auto check = [&](bool internet) {
        for (QWidget *row : rows) {
            const bool web = row->accessibleName() == QStringLiteral("Read a link") ||
                             row->accessibleName() == QStringLiteral("Search the web");
            const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
            QVERIFY(effect);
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
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(m_bed->settings().internetAccess());
    check(true);
    // The composer's capsule shows it at once.
    QVERIFY(composer()->internetSwitch()->isOn());
}

QTEST_MAIN(TestChatComposer)
#include "tst_chatcomposer.moc"
