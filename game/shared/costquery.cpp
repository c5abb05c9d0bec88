/*
 * Defines the cost module's call table, null until filled.
 */
#include "game/shared/costquery.h"

CostQueryCalls CostQuery;
