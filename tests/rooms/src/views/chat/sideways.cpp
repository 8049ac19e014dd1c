#include "views/chat/sideways.h"

#include "model/garment.h"
#include "views/closet/addedititemview.h"
#include "views/shared/theme.h"
#include "../lens/lensesview.h"
#include "local.h"
# include <views/lens/resultview.h>

#include <QWidget>
