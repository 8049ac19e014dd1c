#pragma once

#include "readers/photodescription.h"

class StylistService;

namespace testsupport {
// A photo reading through the service's real typed generation, for tests of
// the photo description and the inbox: readiness first, the photo only when
// the service says the model can see photos, failures that are not a
// StylistError worded as one. `calls`, when given, counts the readings.
PhotoDescription::ModelReading modelReading(StylistService &service, int *calls = nullptr);
} // namespace testsupport
