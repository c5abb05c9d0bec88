/*
 * Defines the slot through which route orders reach their module, null until filled.
 */
#include "game/shared/routeorders.h"

RouteOrdersCalls RouteOrders;
