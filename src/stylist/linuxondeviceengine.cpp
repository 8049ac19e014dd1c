/*
 * Supplies the default on-device engine, a single shared instance whose every step fails.
 */
#include "stylist/linuxondeviceengine.h"

#include "stylist/ondevicegenerationerror.h"

QCoro::Task<OnDeviceStep> LinuxOnDeviceEngine::step(OnDeviceRequest, CancelToken token)
{
    // A cancelled token throws first, so cancelling is not reported as a missing model.
    token.throwIfCancelled();
    throw OnDeviceGenerationError(OnDeviceGenerationError::Kind::Other,
                                  QStringLiteral("this computer has no on-device model"));
    co_return {};
}

std::shared_ptr<OnDeviceEngine> OnDeviceEngine::systemDefault()
{
    // The function-local static is built once, on first call, and every later call returns that
    // same engine.
    static const std::shared_ptr<OnDeviceEngine> engine = std::make_shared<LinuxOnDeviceEngine>();
    return engine;
}
