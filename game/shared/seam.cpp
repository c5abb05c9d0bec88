#include "game/shared/seam.h"

#include <cstdlib>
#include <string>

#include "engine/error/error.h"

void Seam_Missing(const char* call)
{
    const std::string text = std::string("Nothing answers ") + call + ": its module did not provide its calls";
    Error_Handler(text.c_str(), 1, ERROR_PLACE("shared"));
    std::abort();   // a fatal report returns only where an error hook says so
}
