#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

// Sets environment variables for a test's lifetime (null unsets), then puts them back.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// SDL comes up on a driver that draws into memory when no display answers; the
// program must hear that there is no display, and why, instead of a window nobody sees.
TEST(SdlBackend, RefusesADisplayThatShowsNothing)
{
    struct Case {
        const char* name;
        const char* driver;    // SDL_VIDEODRIVER
        const char* display;   // DISPLAY
    };
    const Case cases[] = {
        {"drawing into memory", "offscreen", nullptr},
        {"no video at all", "dummy", nullptr},
        // What SDL does by itself when the X server named is not there.
        {"X server not answering", "x11,offscreen", ":987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment env;
        env.Set("SDL_VIDEODRIVER", c.driver);
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", nullptr);
        testing::internal::CaptureStderr();
        auto backend = platform::CreateSdl();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(backend, nullptr);
        EXPECT_NE(said.find("No display"), std::string::npos) << said;
        EXPECT_NE(said.find("running headless"), std::string::npos) << said;
    }
}

}  // namespace
