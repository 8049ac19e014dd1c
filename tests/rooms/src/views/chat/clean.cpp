#include "views/chat/clean.h"

#include "base/log.h"
#include "views/shared/theme.h"
#include "views/shell/pagehost.h"

#include <QWidget>
