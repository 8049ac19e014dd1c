#pragma once

#include "app/apppages.h"
#include "views/results/resultsurface.h"
