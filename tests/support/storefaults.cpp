/*
 * Turns store writes off or on for a test by adding or dropping one BEFORE trigger per table and
 * write kind. That makes twelve triggers, four tables by three kinds. The work goes through a
 * separate named SQLite connection that is removed before returning.
 */
#include "storefaults.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace testsupport {

bool setSavesRefused(const QString &storePath, bool refused)
{
    static const char *const tables[] = {"Garment", "CustomLens", "LensRun", "ChatMessage"};
    static const char *const writes[] = {"INSERT", "UPDATE", "DELETE"};
    const QString connection = QStringLiteral("storefaults-side");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(storePath);
        ok = db.open();
        QSqlQuery q(db);
        for (const char *table : tables) {
            for (const char *write : writes) {
                const QString trigger =
                    QStringLiteral("refuse_%1_%2").arg(QLatin1String(table), QLatin1String(write));
                const QString sql =
                    refused ? QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 "
                                             "BEGIN SELECT RAISE(ABORT, 'write refused by the test'); END")
                                  .arg(trigger, QLatin1String(write), QLatin1String(table))
                            : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger);
                // After the first failure, later statements are skipped and false is returned. IF
                // NOT EXISTS and IF EXISTS let the same call repeat without error.
                if (ok && !q.exec(sql)) {
                    qWarning("%s", qPrintable(q.lastError().text()));
                    ok = false;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace testsupport
