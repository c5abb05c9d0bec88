/*
 * Sets up a headless platform and an error collector in their constructors and undoes both in
 * their destructors. Captured messages share one list, which each ErrorCapture clears as it starts
 * and ends, so two must not overlap.
 */
#include "tests/support/testsupport.h"

namespace test {

namespace {
std::vector<std::string> captured;

int32_t Capture(const ErrorReport& report)
{
    captured.emplace_back(report.message ? report.message : "");
    return 0;
}
}  // namespace

HeadlessPlatform::HeadlessPlatform(bool virtualClock)
{
    auto b = std::make_unique<platform::HeadlessBackend>(virtualClock);
    // Kept before the move, since Install takes the ownership.
    backend_ = b.get();
    platform::Install(std::move(b));
}

HeadlessPlatform::~HeadlessPlatform()
{
    platform::Install(nullptr);
}

ErrorCapture::ErrorCapture() : saved_(ErrorState)
{
    captured.clear();
    ErrorState.reporting = 1;
    ErrorState.watchPortal = 0;
    ErrorState.screenBox = Capture;
}

ErrorCapture::~ErrorCapture()
{
    // Puts back just the fields the constructor changed.
    ErrorState.reporting = saved_.reporting;
    ErrorState.watchPortal = saved_.watchPortal;
    ErrorState.screenBox = saved_.screenBox;
    captured.clear();
}

const std::vector<std::string>& ErrorCapture::Messages() const { return captured; }

bool ErrorCapture::Contains(const std::string& text) const
{
    for (const auto& m : captured)
        if (m.find(text) != std::string::npos)
            return true;
    return false;
}

void ErrorCapture::Clear() { captured.clear(); }

}  // namespace test
