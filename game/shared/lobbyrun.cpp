/*
 * Holds the lobby's call table, whose pointer is null until filled.
 */
#include "game/shared/lobbyrun.h"

LobbyRunCalls LobbyRun;
