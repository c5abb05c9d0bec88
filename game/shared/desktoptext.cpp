/*
 * Holds the shared text page, its line count and the desktop's text calls.
 */
#include "game/shared/desktoptext.h"

int32_t ReportLineCount = 0;
SatsTextPage TextPage{};
DesktopTextCalls DesktopText;
