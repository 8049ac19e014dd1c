/*
 * Runs the gallery program named by THREADWELL_GALLERY on the offscreen platform, giving it a
 * temporary directory, and checks the six screenshots it must leave there. Each shot must load, be
 * at least 1000 by 400, hold more than 200 colours, and have enough pixels unlike its corner pixel
 * not to count as blank. The light shots must have light backgrounds and the dark shots dark ones.
 */
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Runs the views gallery as a developer would and checks what it painted.
class TestGallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void galleryPaintsBothAppearances();
};

void TestGallery::galleryPaintsBothAppearances()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess gallery;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the gallery paint without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gallery.setProcessEnvironment(env);
    gallery.start(QStringLiteral(THREADWELL_GALLERY), {out.path()});
    // Allows the gallery up to a minute; if it hangs, the test fails here.
    QVERIFY(gallery.waitForFinished(60000));
    QCOMPARE(gallery.exitStatus(), QProcess::NormalExit);
    // If the gallery exits with a non-zero code, its standard error is shown with the failure.
    QVERIFY2(gallery.exitCode() == 0, gallery.readAllStandardError().constData());

    QList<int> backgrounds;
    for (const QString &name : {QStringLiteral("gallery-light.png"), QStringLiteral("gallery-dark.png"),
                                QStringLiteral("controls-light.png"), QStringLiteral("controls-dark.png"),
                                QStringLiteral("waiting-light.png"), QStringLiteral("waiting-dark.png")}) {
        const QImage shot(out.filePath(name));
        QVERIFY2(!shot.isNull(), qPrintable(name));
        QVERIFY2(shot.width() >= 1000 && shot.height() >= 400, qPrintable(name));
        // Not blank: many colours, and a good share of pixels off the background.
        QSet<QRgb> colours;
        // The pixel at (2, 2) is taken as the background colour.
        const QRgb background = shot.pixel(2, 2);
        int differing = 0;
        // Only every third pixel in each direction is sampled, so more than a twentieth of the
        // samples must differ from the background.
        for (int y = 0; y < shot.height(); y += 3) {
            for (int x = 0; x < shot.width(); x += 3) {
                const QRgb px = shot.pixel(x, y);
                colours.insert(px);
                differing += px != background;
            }
        }
        QVERIFY2(colours.size() > 200, qPrintable(name));
        QVERIFY2(differing > (shot.width() / 3) * (shot.height() / 3) / 20, qPrintable(name));
        // The names alternate light then dark, so even indexes hold light backgrounds and odd
        // indexes dark ones.
        backgrounds.append(qGray(background));
    }
    // The light pages are light and the dark ones dark.
    QVERIFY(backgrounds[0] > 200 && backgrounds[2] > 200 && backgrounds[4] > 200);
    QVERIFY(backgrounds[1] < 60 && backgrounds[3] < 60 && backgrounds[5] < 60);
}

QTEST_GUILESS_MAIN(TestGallery)
#include "tst_gallery.moc"
