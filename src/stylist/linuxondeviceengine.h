#pragma once

#include "stylist/ondeviceengine.h"

// The engine of a computer without an on-device model: never available, and a
// session made on it anyway fails at once.
class LinuxOnDeviceEngine : public OnDeviceEngine
{
public:
    OnDeviceAvailability availability() const override { return OnDeviceAvailability::DeviceNotEligible; }
    QCoro::Task<OnDeviceStep> step(OnDeviceRequest request, CancelToken token) override;
};
