#pragma once

#include "model/secretstore.h"

#include <QHash>

// A secret store in memory for tests. Answers come on the next turn of the
// event loop, as a keyring's would. With setAvailable(false) every call
// answers Unavailable, as when no keyring runs.
class MemorySecretStore : public SecretStore
{
public:
    void read(const QString &key, QObject *context, ReadDone done) override;
    void write(const QString &key, const QString &secret, QObject *context, WriteDone done) override;
    void remove(const QString &key, QObject *context, WriteDone done) override;

    void setAvailable(bool available) { m_available = available; }
    bool contains(const QString &key) const { return m_secrets.contains(key); }
    QString value(const QString &key) const { return m_secrets.value(key); }
    void put(const QString &key, const QString &secret) { m_secrets.insert(key, secret); }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};
