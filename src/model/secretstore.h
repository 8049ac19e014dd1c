#pragma once

#include <QString>
#include <functional>

class QObject;

// Where secrets live (the local server's key): the desktop keyring in the
// application, memory in tests. Every answer comes later, on the calling
// thread, through the callback; it is dropped when the context object is
// destroyed first.
class SecretStore
{
public:
    enum class Result {
        Ok,
        NotFound,    // nothing stored under the key
        Unavailable, // no keyring answered, or it refused
    };
    using ReadDone = std::function<void(Result, const QString &secret)>;
    using WriteDone = std::function<void(Result)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString &key, QObject *context, ReadDone done) = 0;
    virtual void write(const QString &key, const QString &secret, QObject *context, WriteDone done) = 0;
    // Removing a key that holds nothing succeeds.
    virtual void remove(const QString &key, QObject *context, WriteDone done) = 0;
};
