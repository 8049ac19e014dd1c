#pragma once

#include <QString>

// The stylist's voice: opens the instructions of every lens run, the lens
// analysis and the photo reading (the chat has its own).
QString stylistPersona();
