#pragma once

#include <QLoggingCategory>

// The one logger of the model side: model requests, generations, lens runs.
Q_DECLARE_LOGGING_CATEGORY(lcModel)
