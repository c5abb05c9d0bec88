#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::unique_ptr<Backend>& Installed()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}
}  // namespace

Backend& Get()
{
    auto& b = Installed();
    if (!b)
        b = CreateHeadless(false);
    return *b;
}

void Install(std::unique_ptr<Backend> backend)
{
    Installed() = std::move(backend);
}

void ExitProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace platform
