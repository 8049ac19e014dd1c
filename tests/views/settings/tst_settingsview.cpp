/*
 * Drives the settings page inside a window test bed's content view, with a real temporary store
 * and settings file. It covers the appearance cards, the backend cards and local section, the
 * clear-everything confirmation and its failure, and where an API key is kept. initTestCase turns
 * on test paths and reduced motion and installs the appearance handler, so storing an appearance
 * also applies it; cleanupTestCase removes the handler. Each test gets a fresh bed set to Light,
 * and open() must run before page(), which dereferences m_content.
 */
#include "app/appearance.h"
#include "focusmarks.h"
#include "model/chatmessage.h"
#include "model/customlens.h"
#include "model/garment.h"
#include "model/lensrun.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "stylist/stylistservice.h"
#include "views/settings/appearancecard.h"
#include "views/settings/backendcard.h"
#include "views/settings/connectiontest.h"
#include "views/settings/settingscard.h"
#include "views/settings/settingsview.h"
#include "views/settings/statusindicator.h"
#include "views/settings/statusrow.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedalert.h"
#include "views/shared/twbutton.h"
#include "views/shell/contentview.h"
#include "views/shell/toastcontroller.h"
#include "windowtestbed.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// The settings page in the window's content view, on a real temporary store
// and settings file, driven through its widgets.
class TestSettingsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void appearanceCardStoresAndApplies_data();
    void appearanceCardStoresAndApplies();
    void onDeviceBackendShowsItsCardAndNoLocalSection();
    void choosingTheLocalCardShowsTheLocalSection();
    void localSectionComesAndGoesWithMotion();
    void clearEverythingAsksFirst();
    void failedClearSaysSo();
    void keyGoesToTheKeyringOrSaysSessionOnly_data();
    void keyGoesToTheKeyringOrSaysSessionOnly();

private:
    void open();
    SettingsView *page() const;
    // Logs the missing name, so a null widget shows up in the output as the name that failed.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = m_bed->find<T>(name);
        if (!w)
            qWarning("no widget named %s", qPrintable(name));
        return w;
    }
    void addRecords();
    QString storedText(const char *key) const;

    std::unique_ptr<testsupport::WindowTestBed> m_bed;
    // Set by open() and cleared in cleanup along with the bed.
    ContentView *m_content = nullptr;
};

void TestSettingsView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
    // With this handler, storing an appearance changes Theme::isDark, which the appearance test
    // reads.
    ModelSettings::setAppearanceHandler(&appearance::apply);
}

void TestSettingsView::cleanupTestCase()
{
    ModelSettings::setAppearanceHandler(nullptr);
}

void TestSettingsView::init()
{
    // Reset for every test because localSectionComesAndGoesWithMotion turns motion back on.
    Theme::setReducedMotion(true);
    m_bed = std::make_unique<testsupport::WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // Every test starts from Light unless it sets another appearance.
    m_bed->settings().setAppearance(AppAppearance::Light);
}

void TestSettingsView::cleanup()
{
    m_content = nullptr;
    m_bed.reset();
}

void TestSettingsView::open()
{
    m_content = m_bed->openContent(QSize(1100, 900));
    QVERIFY(m_content);
    m_content->setSection(AppSection::Settings);
    QVERIFY(page());
}

SettingsView *TestSettingsView::page() const
{
    // m_content is null until open() runs, so this must only be called after it.
    return qobject_cast<SettingsView *>(m_content->rootPage());
}

QString TestSettingsView::storedText(const char *key) const
{
    return m_bed->settings().userDefaults().value(QLatin1String(key)).toString();
}

void TestSettingsView::addRecords()
{
    // One garment for each status, which gives the three pieces counted later.
    for (const QString status : {"ready", "review", "processing"}) {
        m_bed->store().insert(std::make_shared<Garment>(
            QStringLiteral("Piece ") + status, QStringLiteral("Wool"), QString(), GarmentCategory::Outer,
            QStringList{QStringLiteral("#6a8bab")}, QStringList(), QStringList(), std::nullopt,
            QDateTime::currentDateTimeUtc(), status, QString()));
    }
    // One custom lens, one lens run and one chat message are added next to the garments.
    m_bed->store().insert(std::make_shared<CustomLens>(QStringLiteral("Mine"), QString(), QString(),
                                                       Tone::Honey, QStringLiteral("star"),
                                                       ResultKind::Outfit));
    m_bed->store().insert(std::make_shared<LensRun>(QStringLiteral("colorist"),
                                                    QDateTime::currentDateTimeUtc(), QByteArray("{}")));
    m_bed->store().insert(std::make_shared<ChatMessage>(QStringLiteral("user"), QStringLiteral("Hi"),
                                                        QStringList(), QStringList()));
    // Saving puts the records in the store before the page opens, so clearing acts on saved data.
    QVERIFY(m_bed->store().save());
}

void TestSettingsView::appearanceCardStoresAndApplies_data()
{
    // Columns: the appearance before the click, the card's object name, the stored string and
    // whether the theme should then be dark.
    QTest::addColumn<AppAppearance>("before");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << AppAppearance::Light << "appearance_dark"
                          << "dark" << true;
    QTest::newRow("light") << AppAppearance::Dark << "appearance_light"
                           << "light" << false;
    QTest::newRow("dark again") << AppAppearance::Dark << "appearance_dark"
                                << "dark" << true;
    // The system card follows whatever the desktop uses.
    QTest::newRow("system") << AppAppearance::Dark << "appearance_system"
                            << "system" << Theme::desktopIsDark();
}

void TestSettingsView::appearanceCardStoresAndApplies()
{
    QFETCH(AppAppearance, before);
    QFETCH(QString, card);
    QFETCH(QString, stored);
    QFETCH(bool, dark);
    m_bed->settings().setAppearance(before);
    open();
    // Choosing the card already selected still stores its value.
    m_bed->settings().userDefaults().remove(QLatin1String(ModelSettings::AppearanceKey));

    auto *choice = find<AppearanceCard>(card);
    QVERIFY(choice);
    QTest::mouseClick(choice, Qt::LeftButton);
    QCOMPARE(storedText(ModelSettings::AppearanceKey), stored);
    QCOMPARE(Theme::isDark(), dark);
    QVERIFY(choice->isSelected());
    // Exactly the clicked card is selected.
    for (AppearanceCard *other : m_content->findChildren<AppearanceCard *>())
        QCOMPARE(other->isSelected(), other == choice);

    // The page repaints in the new colours: the card's surface is the
    // background of the appearance now shown.
    QCoreApplication::processEvents();
    auto *surface = qobject_cast<SettingsCard *>(choice->parentWidget());
    QVERIFY(surface);
    const QImage picture = surface->grab().toImage();
    const QColor expected = Theme::background().resolved(dark);
    // Samples the middle of the card, 6 px down, and allows a difference of 2 per colour channel.
    const QColor seen = picture.pixelColor(picture.width() / 2, 6);
    QVERIFY2(qAbs(seen.red() - expected.red()) <= 2 && qAbs(seen.green() - expected.green()) <= 2 &&
                 qAbs(seen.blue() - expected.blue()) <= 2,
             qPrintable(QStringLiteral("seen %1, expected %2").arg(seen.name(), expected.name())));
}

void TestSettingsView::onDeviceBackendShowsItsCardAndNoLocalSection()
{
    open();
    // With no backend chosen, the on-device card is selected and the local section is hidden.
    QVERIFY(page()->localSection()->isHidden());
    QVERIFY(find<BackendCard>(QStringLiteral("backend_apple"))->isSelected());
    QVERIFY(!find<BackendCard>(QStringLiteral("backend_local"))->isSelected());
    QCOMPARE(find<BackendCard>(QStringLiteral("backend_apple"))->accessibleName(),
             QStringLiteral("On-device model"));
    QVERIFY(find(QStringLiteral("onDeviceBlock"))->isVisible());
    QVERIFY(find(QStringLiteral("localNote"))->isHidden());

    auto *status = find<StatusRow>(QStringLiteral("onDeviceStatus"));
    QCOMPARE(status->text()->text(), QStringLiteral("This computer can't run an on-device model."));
    QCOMPARE(status->indicator()->indicator(), settingspage::Indicator::Attention);
    QCOMPARE(status->button()->label(), QStringLiteral("Check again"));

    // "Check again" asks the service at once and starts no page test.
    m_bed->onDevice().setAvailability(OnDeviceAvailability::Available);
    QSignalSpy testing(page()->connectionTest(), &ConnectionTest::testingChanged);
    QTest::mouseClick(status->button(), Qt::LeftButton);
    // The text is read right after the click without any wait, so the answer comes back
    // synchronously.
    QCOMPARE(status->text()->text(), QStringLiteral("On-device model ready"));
    QCOMPARE(status->indicator()->indicator(), settingspage::Indicator::Ready);
    QCOMPARE(testing.count(), 0);
}

void TestSettingsView::choosingTheLocalCardShowsTheLocalSection()
{
    open();
    // Removing the key makes the click prove it writes "local" itself.
    m_bed->settings().userDefaults().remove(QLatin1String(ModelSettings::BackendKey));
    QTest::mouseClick(find(QStringLiteral("backend_local")), Qt::LeftButton);
    QCOMPARE(storedText(ModelSettings::BackendKey), QStringLiteral("local"));
    QVERIFY(page()->localSection()->isVisible());
    QVERIFY(find(QStringLiteral("onDeviceBlock"))->isHidden());
    QVERIFY(find(QStringLiteral("localNote"))->isVisible());
    // No address yet: not set up, at once.
    auto *status = find<StatusRow>(QStringLiteral("localStatus"));
    // With no address, the not-set-up text shows at once, and no connection test runs.
    QCOMPARE(status->text()->text(), QStringLiteral("Enter a server address and a model name in Settings."));
    QCOMPARE(status->button()->label(), QStringLiteral("Test connection"));
    QVERIFY(!page()->connectionTest()->isTesting());

    QTest::mouseClick(find(QStringLiteral("backend_apple")), Qt::LeftButton);
    QVERIFY(page()->localSection()->isHidden());
    QCOMPARE(storedText(ModelSettings::BackendKey), QStringLiteral("apple"));
}

void TestSettingsView::localSectionComesAndGoesWithMotion()
{
    // Motion is turned on for this test only; init turns it off again.
    Theme::setReducedMotion(false);
    open();
    QWidget *section = page()->localSection();
    QVERIFY(m_bed->click(QStringLiteral("backend_local")));
    QVERIFY(section->isVisible());
    // maximumHeight is back to QWIDGETSIZE_MAX once the motion ends, so the animation only limits
    // the height while it runs.
    QTRY_COMPARE(section->maximumHeight(), QWIDGETSIZE_MAX);
    QVERIFY(section->isVisible());
    // Not cut short once the motion ended.
    QVERIFY(section->height() >= section->heightForWidth(section->width()));

    QVERIFY(m_bed->click(QStringLiteral("backend_apple")));
    QTRY_VERIFY(section->isHidden());
    // After collapsing, the section is hidden and its height cap is released again.
    QCOMPARE(section->maximumHeight(), QWIDGETSIZE_MAX);
}

void TestSettingsView::clearEverythingAsksFirst()
{
    addRecords();
    open();
    QCOMPARE(m_content->allPieces().size(), 3);

    QTest::mouseClick(find(QStringLiteral("clearEverything")), Qt::LeftButton);
    ThemedAlert *ask = page()->clearConfirmation();
    QVERIFY(ask);
    QTRY_VERIFY(ask->isVisible());
    QCOMPARE(ask->title(), QStringLiteral("Clear your closet?"));
    QCOMPARE(ask->body(),
             QStringLiteral("Removes every piece, custom lens and saved result. There's no undo."));
    // Keep closes the question and removes nothing.
    ask->findChild<QAbstractButton *>(QStringLiteral("clearConfirmKeep"))->click();
    QTRY_VERIFY(!page()->clearConfirmation());
    QCOMPARE(m_bed->store().garments().size(), 3);
    QCOMPARE(m_bed->store().customLenses().size(), 1);
    QCOMPARE(m_bed->store().lensRuns().size(), 1);

    QTest::mouseClick(find(QStringLiteral("clearEverything")), Qt::LeftButton);
    ask = page()->clearConfirmation();
    QVERIFY(ask);
    ask->findChild<QAbstractButton *>(QStringLiteral("clearConfirmClear"))->click();
    QTRY_VERIFY(!page()->clearConfirmation());
    QVERIFY(m_bed->store().garments().isEmpty());
    QVERIFY(m_bed->store().customLenses().isEmpty());
    QVERIFY(m_bed->store().lensRuns().isEmpty());
    // Chat messages survive the clear.
    QCOMPARE(m_bed->store().chatMessages().size(), 1);
    // No pending changes: the clear was saved.
    QVERIFY(!m_bed->store().hasChanges());
    // The window's lists follow the save; nothing is toasted.
    QVERIFY(m_content->allPieces().isEmpty());
    QVERIFY(!m_content->toasts()->text());
}

void TestSettingsView::failedClearSaysSo()
{
    addRecords();
    open();
    // With saves refused, the store logs a warning, which ignoreMessage expects so it does not
    // count as a failure.
    QVERIFY(m_bed->setSavesRefused(true));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed.*refused")));
    QVERIFY(m_bed->click(QStringLiteral("clearEverything")));
    QVERIFY(page()->clearConfirmation());
    page()->clearConfirmation()->findChild<QAbstractButton *>(QStringLiteral("clearConfirmClear"))->click();
    // A failed clear shows this toast.
    QCOMPARE(m_content->toasts()->text(),
             std::optional<QString>(QStringLiteral("Couldn't clear everything. Try again.")));
    // Nothing went: the window's pieces are the store's live records, and
    // the next save that works keeps them.
    QCOMPARE(m_bed->store().garments().size(), 3);
    QCOMPARE(m_bed->store().customLenses().size(), 1);
    QCOMPARE(m_bed->store().lensRuns().size(), 1);
    // The window's pieces stay live and are not marked deleted.
    for (const GarmentPtr &piece : m_content->allPieces())
        QVERIFY(!piece->isDeleted());
    QVERIFY(m_bed->setSavesRefused(false));
    // Once saves are allowed again, the next save keeps all three garments.
    QVERIFY(m_bed->store().save());
    QCOMPARE(m_bed->store().garments().size(), 3);
}

void TestSettingsView::keyGoesToTheKeyringOrSaysSessionOnly_data()
{
    QTest::addColumn<bool>("keyring");
    QTest::newRow("keyring") << true;
    QTest::newRow("no keyring") << false;
}

void TestSettingsView::keyGoesToTheKeyringOrSaysSessionOnly()
{
    QFETCH(bool, keyring);
    // Each row either offers a keyring to the secret store or leaves it out.
    m_bed->secrets().setAvailable(keyring);
    m_bed->settings().setBackend(StylistBackend::Local);
    open();
    auto *key = find<QLineEdit>(QStringLiteral("serverKey"));
    QCOMPARE(key->echoMode(), QLineEdit::Password);
    QCOMPARE(key->placeholderText(), QStringLiteral("Optional"));
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("sk-local-42"));
    // The key reads back from settings in both cases; without a keyring it is held for the session
    // only.
    QCOMPARE(m_bed->settings().apiKey(), QStringLiteral("sk-local-42"));
    QTRY_COMPARE(m_bed->settings().apiKeySessionOnly(), !keyring);
    // The secret store gets the key only when a keyring is available.
    QCOMPARE(m_bed->secrets().value(QLatin1String(ModelSettings::ApiKeyKey)),
             keyring ? QStringLiteral("sk-local-42") : QString());
    // Flushing the settings first makes the file check below see what is actually on disk.
    m_bed->settings().userDefaults().sync();
    QVERIFY(!m_bed->settings().userDefaults().contains(QLatin1String(ModelSettings::ApiKeyKey)));
    QFile file(m_bed->filePath(QStringLiteral("Threadwell.conf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("sk-local-42"));
    // The session-only note shows exactly when there is no keyring.
    QTRY_COMPARE(find(QStringLiteral("keySessionNote"))->isVisible(), !keyring);
    // Small as it is, the note reads at 4.5:1 as drawn on its card.
    if (!keyring) {
        const qreal drawn = testsupport::drawnContrast(find(QStringLiteral("keySessionNote")));
        QVERIFY2(drawn >= 4.5, qPrintable(QString::number(drawn)));
    }
}

QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
