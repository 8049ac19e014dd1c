/*
 * Runs the service's local-server check as a coroutine and tracks whether one started here is
 * running. The flag is set before the coroutine begins and cleared by its completion callback.
 */
#include "views/settings/connectiontest.h"

#include "base/cancel.h"
#include "stylist/stylistservice.h"

#include <QCoro/QCoroTask>

namespace {

QCoro::Task<void> check(QPointer<StylistService> stylist, std::function<void()> done)
{
    if (stylist) {
        try {
            auto checking = stylist->checkLocalServer();
            co_await std::move(checking);
        } catch (const Cancelled &) {
            // The state is the service's; nothing to tell here.
        }
    }
    // Reached whether the service was already gone, the check ended, or it was cancelled.
    done();
}

} // namespace

ConnectionTest::ConnectionTest(StylistService *stylist, QObject *parent) : QObject(parent), m_stylist(stylist)
{}

bool ConnectionTest::run()
{
    if (m_testing || !m_stylist)
        return false;
    setTesting(true);
    QPointer<ConnectionTest> self(this);
    // The callback holds a guarded pointer, so a check that finishes after this object is
    // destroyed touches nothing.
    auto task = check(m_stylist, [self] {
        if (self)
            self->setTesting(false);
    });
    Q_UNUSED(task); // runs on by itself
    return true;
}

void ConnectionTest::setTesting(bool testing)
{
    if (m_testing == testing)
        return;
    m_testing = testing;
    Q_EMIT testingChanged();
}
