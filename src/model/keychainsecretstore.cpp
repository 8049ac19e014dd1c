/*
 * Runs each secret read, write or removal as an asynchronous QtKeychain job under the service
 * given at construction. Each job reports its outcome to the callback as Ok, NotFound or
 * Unavailable, as resultOf maps it. Jobs delete themselves once finished. The finished signal is
 * connected with the context object, so the callback is dropped if that object is destroyed first.
 */
#include "model/keychainsecretstore.h"

#include "base/log.h"

#include <qt6keychain/keychain.h>

namespace {

SecretStore::Result resultOf(const QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::NoError:
        return SecretStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::NotFound;
    default:
        // The error text names the keyring's trouble, never the secret.
        qCWarning(lcModel).noquote() << "keyring unavailable:" << job->errorString();
        return SecretStore::Result::Unavailable;
    }
}

template <typename JobType> JobType *makeJob(const QString &service, const QString &key)
{
    auto *job = new JobType(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void KeychainSecretStore::read(const QString &key, QObject *context, ReadDone done)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, done = std::move(done)] {
        const Result result = resultOf(job);
        // A read that fails hands the callback an empty string, never partial data.
        done(result, result == Result::Ok ? job->textData() : QString());
    });
    job->start();
}

void KeychainSecretStore::write(const QString &key, const QString &secret, QObject *context, WriteDone done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [job, done = std::move(done)] { done(resultOf(job)); });
    job->start();
}

void KeychainSecretStore::remove(const QString &key, QObject *context, WriteDone done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, done = std::move(done)] {
        const Result result = resultOf(job);
        // Removing a key that was never stored counts as done, so the caller sees Ok either way.
        done(result == Result::NotFound ? Result::Ok : result);
    });
    job->start();
}
