/*
 * Drives the local-model part of the settings page through its widgets while a scripted model
 * server answers on loopback. It checks the status row, model picker, model field and vision note
 * against what the server lists and reports. Each test gets a fresh window test bed from init,
 * with the backend already set to Local, and cleanup drops it so nothing carries over between
 * tests. open must run before any widget lookup, and waitForTest polls until the page's connection
 * test is idle. Counts of requests to the server show how many checks a user action started.
 */
#include "scriptedmodelserver.h"
#include "stylist/stylistservice.h"
#include "views/settings/connectiontest.h"
#include "views/settings/presetrow.h"
#include "views/settings/settingsview.h"
#include "views/settings/statusindicator.h"
#include "views/settings/statusrow.h"
#include "views/shared/iconbutton.h"
#include "views/shared/textblock.h"
#include "views/shared/twbutton.h"
#include "views/shared/twfield.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSettings>
#include <QTest>

// The local model section against the scripted model server on loopback:
// what the user sees as the server answers, and what reaches the server.
class TestSettingsLocal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void noAddressMeansNotSetUpAndNoRequest();
    void presetFindsTheServerAndAPickedModelIsReady();
    void checkKeepsOrClearsATypedModelName_data();
    void checkKeepsOrClearsATypedModelName();
    void visionNoteFollowsWhatTheServerSays_data();
    void visionNoteFollowsWhatTheServerSays();
    void modelsAreListedByName();
    void chooseIsNeverPickedByKey_data();
    void chooseIsNeverPickedByKey();

private:
    void open();
    SettingsView *page() const;
    StatusRow *status() const { return m_bed->find<StatusRow>(QStringLiteral("localStatus")); }
    QString statusText() const { return status()->text()->text(); }
    QComboBox *picker() const { return m_bed->find<QComboBox>(QStringLiteral("modelPicker")); }
    QLineEdit *modelField() const { return m_bed->find<QLineEdit>(QStringLiteral("modelName")); }
    QStringList pickerItems() const;
    void waitForTest();
    // A server on the port of one of the presets (the first one free here).
    std::unique_ptr<ScriptedModelServer> presetServer(QString *address);

    std::unique_ptr<testsupport::WindowTestBed> m_bed;
};

void TestSettingsLocal::init()
{
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // The backend is chosen before open(), so the page is built with the local section showing
    // rather than the on-device one.
    m_bed->settings().setBackend(StylistBackend::Local);
}

void TestSettingsLocal::cleanup()
{
    // Resetting the bed closes its window and settings before the next test's init builds new
    // ones.
    m_bed.reset();
}

void TestSettingsLocal::open()
{
    ContentView *content = m_bed->openContent(QSize(1100, 1000));
    QVERIFY(content);
    content->setSection(AppSection::Settings);
    QVERIFY(page());
}

SettingsView *TestSettingsLocal::page() const
{
    // Returns null before open(), when the bed has no content view yet, instead of dereferencing
    // it.
    return m_bed->content() ? qobject_cast<SettingsView *>(m_bed->content()->rootPage()) : nullptr;
}

QStringList TestSettingsLocal::pickerItems() const
{
    QStringList items;
    // Reads every entry in order, including the "Choose…" entry at index 0, so tests compare the
    // whole list a user would see.
    for (int i = 0; i < picker()->count(); ++i)
        items << picker()->itemText(i);
    return items;
}

void TestSettingsLocal::waitForTest()
{
    // QTRY_VERIFY keeps processing events while it polls, up to its default five-second timeout,
    // so the server's replies are handled during the wait.
    QTRY_VERIFY(!page()->connectionTest()->isTesting());
}

std::unique_ptr<ScriptedModelServer> TestSettingsLocal::presetServer(QString *address)
{
    // Tries the presets in order and keeps the first server that could listen on a preset's port,
    // writing that preset's address to *address. It returns null when no preset port could be
    // taken, and then *address is left as it was.
    for (const settingspage::AddressPreset &preset : settingspage::addressPresets()) {
        // The port comes from the preset's own address, so the stored base URL later matches that
        // preset exactly.
        auto server = std::make_unique<ScriptedModelServer>(quint16(QUrl(preset.address).port()));
        if (server->isListening()) {
            *address = preset.address;
            return server;
        }
    }
    return nullptr;
}

void TestSettingsLocal::noAddressMeansNotSetUpAndNoRequest()
{
    // This server's address is never given to the page, so any request reaching it would mean the
    // page contacted a server it was not told about.
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    open();
    // The visit's own test, then Return in the empty address field.
    waitForTest();
    QCOMPARE(statusText(), QStringLiteral("Enter a server address and a model name in Settings."));
    // Attention is the indicator for the unconfigured state, as in the logic test's "unconfigured"
    // row.
    QCOMPARE(status()->indicator()->indicator(), settingspage::Indicator::Attention);
    auto *address = m_bed->find<QLineEdit>(QStringLiteral("serverAddress"));
    // The placeholder is only a hint: the field itself stays empty, so the page still has no
    // address.
    QCOMPARE(address->placeholderText(), QStringLiteral("http://localhost:1234/v1"));
    address->setFocus();
    // Return starts a check, but the status text stays the same and the server gets no request.
    QTest::keyClick(address, Qt::Key_Return);
    waitForTest();
    QCOMPARE(statusText(), QStringLiteral("Enter a server address and a model name in Settings."));
    QVERIFY(server.requests().isEmpty());
}

void TestSettingsLocal::presetFindsTheServerAndAPickedModelIsReady()
{
    QString address;
    std::unique_ptr<ScriptedModelServer> server = presetServer(&address);
    // QSKIP marks the test as skipped rather than failed.
    if (!server)
        QSKIP("every preset port is taken on this machine");
    server->setModels({QStringLiteral("llama3"), QStringLiteral("gemma"), QStringLiteral("qwen2.5-vl-7b")});
    // "vision" among the capabilities is what later makes the title say the model can look at
    // photos.
    server->setCapabilities({QStringLiteral("completion"), QStringLiteral("vision")});
    open();
    waitForTest();
    // No model is listed yet, so the page offers the free-text field and keeps the picker hidden.
    QVERIFY(picker()->isHidden());
    QVERIFY(modelField()->isVisible());

    // A key typed first goes with every request.
    auto *key = m_bed->find<QLineEdit>(QStringLiteral("serverKey"));
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("sk-local"));
    QVERIFY(server->requests().isEmpty()); // typing starts no test

    QVERIFY(m_bed->click(QStringLiteral("addressHelpButton")));
    QTRY_VERIFY(page()->isAddressHelpShown());
    PresetRow *row = nullptr;
    for (PresetRow *candidate : page()->addressHelp()->findChildren<PresetRow *>()) {
        // The stored address is still empty here, so no preset row starts out selected.
        QVERIFY(!candidate->isSelected());
        if (candidate->preset().address == address)
            row = candidate;
    }
    QVERIFY(row);
    // Clicking the row stores its address, closes the help and starts exactly one check.
    QTest::mouseClick(row, Qt::LeftButton);
    QTRY_VERIFY(!page()->isAddressHelpShown());
    QCOMPARE(m_bed->settings().userDefaults().value(QLatin1String(ModelSettings::BaseURLKey)).toString(),
             address);
    waitForTest();
    QCOMPARE(server->requestsTo(QStringLiteral("/models")).size(), 1);
    // The first request carries the key typed before the preset was chosen.
    QCOMPARE(server->requests().first().header("Authorization"), QByteArray("Bearer sk-local"));

    // Listed models, none chosen: the picker on "Choose…", no vision note.
    QVERIFY(picker()->isVisible());
    QVERIFY(modelField()->isHidden());
    // Sorted by name.
    QCOMPARE(pickerItems(), (QStringList{"Choose\u2026", "gemma", "llama3", "qwen2.5-vl-7b"}));
    // Index 0 is the "Choose…" entry, so no model is stored yet.
    QCOMPARE(picker()->currentIndex(), 0);
    // The status counts the listed models: three here.
    QCOMPARE(statusText(), QStringLiteral("Online \u00b7 3 models \u2014 pick one to use."));
    QCOMPARE(status()->indicator()->indicator(), settingspage::Indicator::Attention);
    QVERIFY(m_bed->find(QStringLiteral("visionNote"))->isHidden());

    // Picking one stores it and checks it.
    picker()->setFocus();
    // End moves the closed picker to its last entry, the last name in sorted order. Choosing it
    // stores the name at once and starts a second check.
    QTest::keyClick(picker(), Qt::Key_End);
    QCOMPARE(m_bed->settings().model(), QStringLiteral("qwen2.5-vl-7b"));
    waitForTest();
    QCOMPARE(server->requestsTo(QStringLiteral("/models")).size(), 2);
    QCOMPARE(statusText(), QStringLiteral("Local model ready \u00b7 qwen2.5-vl-7b"));
    QCOMPARE(status()->indicator()->indicator(), settingspage::Indicator::Ready);
    // Now that a model is chosen, the vision note shows, and its title follows the "vision"
    // capability the server reported.
    QVERIFY(m_bed->find(QStringLiteral("visionNote"))->isVisible());
    QCOMPARE(m_bed->find<TextBlock>(QStringLiteral("visionTitle"))->text(),
             QStringLiteral("This model can look at photos"));

    // The current preset again: stored again, closed, checked again.
    m_bed->settings().userDefaults().remove(QLatin1String(ModelSettings::BaseURLKey));
    QVERIFY(m_bed->click(QStringLiteral("addressHelpButton")));
    QTRY_VERIFY(page()->isAddressHelpShown());
    for (PresetRow *candidate : page()->addressHelp()->findChildren<PresetRow *>()) {
        // Only the row for the current address is marked selected; every other row is not.
        QCOMPARE(candidate->isSelected(), candidate->preset().address == address);
        if (candidate->isSelected())
            QTest::mouseClick(candidate, Qt::LeftButton);
    }
    QTRY_VERIFY(!page()->isAddressHelpShown());
    QCOMPARE(m_bed->settings().userDefaults().value(QLatin1String(ModelSettings::BaseURLKey)).toString(),
             address);
    waitForTest();
    // Choosing the selected preset again still runs a check: the third one.
    QCOMPARE(server->requestsTo(QStringLiteral("/models")).size(), 3);

    // The server goes away: the test says so and the picker turns back into
    // the field, which still holds the chosen name.
    server.reset();
    // The status row's button starts a check by hand.
    QTest::mouseClick(status()->button(), Qt::LeftButton);
    waitForTest();
    QCOMPARE(statusText(),
             QStringLiteral("Couldn't reach your local model \u2014 no server is running at that address."));
    QCOMPARE(status()->indicator()->indicator(), settingspage::Indicator::Attention);
    QVERIFY(picker()->isHidden());
    QVERIFY(modelField()->isVisible());
    // The field takes over the chosen name, so an unreachable server does not lose the stored
    // model.
    QCOMPARE(modelField()->text(), QStringLiteral("qwen2.5-vl-7b"));
}

void TestSettingsLocal::checkKeepsOrClearsATypedModelName_data()
{
    // Columns: the models the server lists, the name typed, the name stored after the check,
    // whether the picker shows, and the status text. When the typed name is listed, it is kept.
    // When it is not listed, it is cleared and the picker falls back to "Choose…". When nothing is
    // listed, the name is kept and there is no picker.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("status");
    QTest::newRow("listed") << QStringList{"a", "b"} << "b"
                            << "b" << true << "Local model ready \u00b7 b";
    QTest::newRow("not listed") << QStringList{"a", "b"} << "zzz"
                                << "" << true << "Online \u00b7 2 models \u2014 pick one to use.";
    QTest::newRow("server lists none") << QStringList{} << "zzz"
                                       << "zzz" << false << "Local model ready \u00b7 zzz";
}

void TestSettingsLocal::checkKeepsOrClearsATypedModelName()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, picker);
    QFETCH(QString, status);
    ScriptedModelServer server;
    server.setModels(listed);
    open();
    waitForTest();
    auto *address = m_bed->find<QLineEdit>(QStringLiteral("serverAddress"));
    address->setFocus();
    QTest::keyClicks(address, server.baseURL());
    modelField()->setFocus();
    QTest::keyClicks(modelField(), typed);
    QVERIFY(server.requests().isEmpty());
    // Return twice while the first test runs: one check.
    QTest::keyClick(modelField(), Qt::Key_Return);
    // The first Return starts the check at once. The second comes while isTesting is true and is
    // ignored, so the server sees one /models request.
    QVERIFY(page()->connectionTest()->isTesting());
    QTest::keyClick(modelField(), Qt::Key_Return);
    waitForTest();
    QCOMPARE(server.requestsTo(QStringLiteral("/models")).size(), 1);
    QCOMPARE(m_bed->settings().model(), kept);
    QCOMPARE(this->picker()->isVisible(), picker);
    if (picker)
        QCOMPARE(this->picker()->currentText(), kept.isEmpty() ? QStringLiteral("Choose\u2026") : kept);
    QCOMPARE(statusText(), status);
    // The vision note shows exactly when a model name is kept.
    QCOMPARE(m_bed->find(QStringLiteral("visionNote"))->isVisible(), !kept.isEmpty());
}

void TestSettingsLocal::visionNoteFollowsWhatTheServerSays_data()
{
    // Each row gives the reported capabilities, whether a photo was refused earlier, and the
    // expected title. An empty list stands for a server that says nothing about capabilities.
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<bool>("refusedBefore");
    QTest::addColumn<QString>("title");
    QTest::newRow("takes images") << QStringList{"completion", "vision"} << false
                                  << "This model can look at photos";
    QTest::newRow("text only") << QStringList{"completion"} << false << "This model can't look at photos";
    QTest::newRow("not said") << QStringList{} << false << "Photos go to this model";
    QTest::newRow("not said, refused a photo") << QStringList{} << true << "This model can't look at photos";
}

void TestSettingsLocal::visionNoteFollowsWhatTheServerSays()
{
    QFETCH(QStringList, capabilities);
    QFETCH(bool, refusedBefore);
    QFETCH(QString, title);
    ScriptedModelServer server;
    server.setModels({QStringLiteral("qwen")});
    // The show route answers 404 here, so the server gives no capability answer, and the title
    // then depends on refusedBefore alone.
    if (capabilities.isEmpty())
        server.setShowReply(ScriptedModelServer::errorReply(404, QStringLiteral("no such route")));
    else
        server.setCapabilities(capabilities);
    // The address and model are set before open(), so the check that runs on opening already finds
    // "qwen" ready.
    m_bed->settings().setBaseURL(server.baseURL());
    m_bed->settings().setModel(QStringLiteral("qwen"));
    if (refusedBefore)
        m_bed->stylist().markPhotoRefused();
    open();
    waitForTest();
    QCOMPARE(statusText(), QStringLiteral("Local model ready \u00b7 qwen"));
    QVERIFY(m_bed->find(QStringLiteral("visionNote"))->isVisible());
    QCOMPARE(m_bed->find<TextBlock>(QStringLiteral("visionTitle"))->text(), title);
}

void TestSettingsLocal::modelsAreListedByName()
{
    ScriptedModelServer server;
    // The names mix upper and lower case on purpose.
    server.setModels({QStringLiteral("Beta"), QStringLiteral("alpha"), QStringLiteral("Gamma")});
    m_bed->settings().setBaseURL(server.baseURL());
    open();
    waitForTest();
    QVERIFY(picker()->isVisible());
    // The order ignores case: "alpha" comes before "Beta" and "Gamma", where a plain code-point
    // sort would put both capitals first.
    QCOMPARE(pickerItems(), (QStringList{"Choose\u2026", "alpha", "Beta", "Gamma"}));
    // The service keeps the same order, without the "Choose…" entry.
    QCOMPARE(m_bed->stylist().localModels(), (QStringList{"alpha", "Beta", "Gamma"}));
}

void TestSettingsLocal::chooseIsNeverPickedByKey_data()
{
    // Keys a closed, focused picker moves its choice by.
    QTest::addColumn<int>("key");
    // Each key would move a closed picker toward index 0. Typing C would jump to the first entry
    // starting with "c", which is "Choose…".
    QTest::newRow("up") << int(Qt::Key_Up);
    QTest::newRow("home") << int(Qt::Key_Home);
    QTest::newRow("page up") << int(Qt::Key_PageUp);
    QTest::newRow("typed c") << int(Qt::Key_C);
}

void TestSettingsLocal::chooseIsNeverPickedByKey()
{
    QFETCH(int, key);
    ScriptedModelServer server;
    // In sorted order "llava" is at index 1, directly below "Choose…".
    server.setModels({QStringLiteral("qwen"), QStringLiteral("llava")});
    m_bed->settings().setBaseURL(server.baseURL());
    // Listed by name: llava first.
    m_bed->settings().setModel(QStringLiteral("llava"));
    open();
    waitForTest();
    QCOMPARE(statusText(), QStringLiteral("Local model ready \u00b7 llava"));
    QCOMPARE(picker()->currentText(), QStringLiteral("llava"));

    // On the first model, nothing above it is a model: the choice stays,
    // and nothing is checked again.
    picker()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker(), Qt::Key(key));
    QCOMPARE(picker()->currentText(), QStringLiteral("llava"));
    QCOMPARE(m_bed->settings().model(), QStringLiteral("llava"));
    // No new check starts, and the server still has only the opening request.
    QVERIFY(!page()->connectionTest()->isTesting());
    QCOMPARE(server.requestsTo(QStringLiteral("/models")).size(), 1);

    // Nor from the open list: it stays open on the model.
    picker()->showPopup();
    QTRY_VERIFY(picker()->view()->isVisible());
    // If "Choose…" could be reached from the open list, this key and Return would select it and
    // clear the stored model.
    QTest::keyClick(picker()->view(), Qt::Key(key));
    QTest::keyClick(picker()->view(), Qt::Key_Return);
    QTRY_VERIFY(!picker()->view()->isVisible());
    // The popup closes with the model unchanged.
    QCOMPARE(m_bed->settings().model(), QStringLiteral("llava"));
}

QTEST_MAIN(TestSettingsLocal)
#include "tst_settingslocal.moc"
