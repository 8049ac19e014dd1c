/*
 * Defines lcModel, the model-side logging category, under the name threadwell.model.
 */
#include "base/log.h"

Q_LOGGING_CATEGORY(lcModel, "threadwell.model")
