#pragma once

#include <QObject>
#include <QPointer>

class StylistService;

// The settings page's "Test connection": asks the stylist service to check
// the local server, one check at a time. A run asked for while one is going
// does nothing. The check belongs to the service and finishes even when the
// page (and this object) goes away first.
class ConnectionTest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool testing READ isTesting NOTIFY testingChanged)
public:
    explicit ConnectionTest(StylistService *stylist, QObject *parent = nullptr);

    bool isTesting() const { return m_testing; }
    // Starts a check unless one started here is still running; true when it
    // started one.
    bool run();

Q_SIGNALS:
    void testingChanged();

private:
    void setTesting(bool testing);

    QPointer<StylistService> m_stylist;
    bool m_testing = false;
};
