/*
 * Serves secret reads, writes and removals from an in-memory hash. Each call decides its result at
 * once but delivers it through a zero-delay timer, so the callback runs on a later turn of the
 * event loop and never inside the call itself.
 */
#include "memorysecretstore.h"

#include <QTimer>

void MemorySecretStore::read(const QString &key, QObject *context, ReadDone done)
{
    // Unavailable wins over the lookup, so a stored key still answers Unavailable while the store
    // is switched off.
    Result result = !m_available              ? Result::Unavailable
                    : m_secrets.contains(key) ? Result::Ok
                                              : Result::NotFound;
    QString secret = result == Result::Ok ? m_secrets.value(key) : QString();
    QTimer::singleShot(0, context, [done = std::move(done), result, secret] { done(result, secret); });
}

void MemorySecretStore::write(const QString &key, const QString &secret, QObject *context, WriteDone done)
{
    if (m_available)
        m_secrets.insert(key, secret);
    const Result result = m_available ? Result::Ok : Result::Unavailable;
    QTimer::singleShot(0, context, [done = std::move(done), result] { done(result); });
}

void MemorySecretStore::remove(const QString &key, QObject *context, WriteDone done)
{
    if (m_available)
        m_secrets.remove(key);
    const Result result = m_available ? Result::Ok : Result::Unavailable;
    QTimer::singleShot(0, context, [done = std::move(done), result] { done(result); });
}
