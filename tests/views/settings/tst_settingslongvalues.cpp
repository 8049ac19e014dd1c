/*
 * Stores values longer than 60,000 code units for the model name, server address and key, then
 * opens the settings page in a test bed. Each field must show its value whole, and deleting or
 * typing at the very end must save the full value with that edit.
 */
#include "model/modelsettings.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

// The settings page given stored values longer than QLineEdit's default
// limit of 32,767 code units: each field shows its value whole, and an edit
// saves the whole value with the edit, never its first 32,767 units.
class TestSettingsLongValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void anEditKeepsTheWholeValue_data();
    void anEditKeepsTheWholeValue();
};

namespace {
// Keeps appending "-n", where n is the length so far, until the text reaches 60,000 units. For
// example "sk" becomes "sk-2", then "sk-2-4". This keeps the tail unlike the head, so a truncated
// value would not compare equal.
QString longValue(const QString &start)
{
    QString text = start;
    while (text.size() < 60000)
        text += QStringLiteral("-%1").arg(text.size());
    return text;
}
} // namespace

void TestSettingsLongValues::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Reduced motion lets the page appear without waiting on animations.
    Theme::setReducedMotion(true);
}

void TestSettingsLongValues::anEditKeepsTheWholeValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("model") << "modelName" << longValue(QStringLiteral("qwen"));
    QTest::newRow("server address") << "serverAddress" << longValue(QStringLiteral("http://127.0.0.1:9/"));
    QTest::newRow("key") << "serverKey" << longValue(QStringLiteral("sk"));
}

void TestSettingsLongValues::anEditKeepsTheWholeValue()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    testsupport::WindowTestBed bed;
    QVERIFY(bed.isValid());
    ModelSettings &settings = bed.settings();
    settings.setBackend(StylistBackend::Local);
    // Reads back whichever setting belongs to the field under test.
    const auto stored = [&] {
        if (field == QLatin1String("modelName"))
            return settings.model();
        if (field == QLatin1String("serverAddress"))
            return settings.baseURL();
        return settings.apiKey();
    };
    if (field == QLatin1String("modelName"))
        settings.setModel(value);
    else if (field == QLatin1String("serverAddress"))
        settings.setBaseURL(value);
    else
        settings.setApiKey(value);
    // The setting holds the whole value before the page ever opens.
    QCOMPARE(stored(), value);
    ContentView *content = bed.openContent(QSize(1100, 900));
    QVERIFY(content);
    content->setSection(AppSection::Settings);
    auto *edit = bed.find<QLineEdit>(field);
    QVERIFY(edit);
    QCOMPARE(edit->text(), value);

    edit->setFocus(Qt::MouseFocusReason);
    // End then Backspace edits the last unit, far past 32,767, so a field holding only the first
    // part would save a different string.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(stored().size(), value.size() - 1);
    QCOMPARE(stored(), value.chopped(1));
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(stored(), value.chopped(1) + QLatin1Char('x'));
}

QTEST_MAIN(TestSettingsLongValues)
#include "tst_settingslongvalues.moc"
