#include "game/main/view.h"

ViewStateRecord ViewState;
