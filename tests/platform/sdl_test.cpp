#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVROSK_LEAK_CHECK 1
#endif
#endif
#ifdef TAVROSK_LEAK_CHECK
struct LeakCheckOff {
    LeakCheckOff() { __lsan_disable(); }
    ~LeakCheckOff() { __lsan_enable(); }
    LeakCheckOff(const LeakCheckOff&) = delete;
    LeakCheckOff& operator=(const LeakCheckOff&) = delete;
};
#else
struct LeakCheckOff {
    LeakCheckOff() {}
    ~LeakCheckOff() {}
    LeakCheckOff(const LeakCheckOff&) = delete;
    LeakCheckOff& operator=(const LeakCheckOff&) = delete;
};
#endif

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

// The window on SDL's in-memory driver (a 1024 by 768 desktop, no borders), driven
// as the window shell drives it.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_.Set("SDL_VIDEODRIVER", "offscreen");
        env_.Set("SDL_RENDER_DRIVER", "software");
        env_.Set("SDL_AUDIODRIVER", "dummy");
        {
            // SDL's in-memory driver keeps what its plug-ins allocate, from libraries
            // it unloads before the leak check can name them.
            const LeakCheckOff off;
            backend_ = platform::CreateSdl(false);
            if (!backend_)
                GTEST_SKIP() << "this SDL has no in-memory video driver";
            ASSERT_TRUE(Window().Open("test", 640, 24));
        }
        Window().GetDesktopSize(desktopWidth_, desktopHeight_);
    }
    platform::Window& Window() { return backend_->GetWindow(); }

    Environment env_;
    std::unique_ptr<platform::Backend> backend_;
    int desktopWidth_ = 0, desktopHeight_ = 0;
};

TEST_F(SdlWindowTest, GrowsFromItsFirstPlaceOntoTheDesktop)
{
    // The shell makes the window 24 rows high and sets the game's size later,
    // keeping the top-left corner where it is.
    Window().SetSizing(false, 640, 480);
    Window().SetClientSize(640, 480);
    const platform::Placement p = Window().GetPlacement();
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.width, desktopWidth_);
    EXPECT_LE(p.y + p.height, desktopHeight_);
}

TEST_F(SdlWindowTest, FlatPlacementIsNotHeldToTheDragLimit)
{
    Window().SetSizing(false, 640, 480);
    Window().SetClientSize(640, 480);
    const platform::Placement windowed = Window().GetPlacement();
    // Stretch on: the user may drag the window smaller than the game, not larger.
    Window().SetSizing(true, 640, 480);
    // Flat screen with stretch: the whole desktop.
    Window().SetPlacement(platform::Placement{0, 0, desktopWidth_, desktopHeight_, false});
    platform::Placement p = Window().GetPlacement();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.width, desktopWidth_);
    EXPECT_EQ(p.height, desktopHeight_);
    // The sizing rules set again while flat leave the flat window alone.
    Window().SetSizing(true, 640, 480);
    int w = 0, h = 0;
    Window().GetClientSize(w, h);
    EXPECT_EQ(w, desktopWidth_);
    EXPECT_EQ(h, desktopHeight_);
    // Back in a window, where it was, at its size.
    Window().SetPlacement(windowed);
    p = Window().GetPlacement();
    EXPECT_EQ(p.x, windowed.x);
    EXPECT_EQ(p.y, windowed.y);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
}

}  // namespace

#include "platform/sdl/boxlayout.h"
#include "platform/sdl/fit.h"
#include "platform/sdl/xhandlers.h"

namespace {

// Full screen on any display shows the 640 by 480 picture in its own shape, and the
// pointer read there lands on the picture's pixel under it.
TEST(FullScreenFit, KeepsThePicturesShapeAndMapsThePointerBack)
{
    struct Case {
        int w, h;
        platform::FitRect rect;
    };
    const Case cases[] = {
        {1280, 1024, {0, 32, 1280, 960}},   // 5:4: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}}, // 16:9: bars at the sides
        {640, 480, {0, 0, 640, 480}},
        {1024, 768, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const platform::FitRect r = platform::FitKeepingShape(c.w, c.h, 640, 480);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
        // The picture's corners and middle, as drawn, read back as themselves.
        for (const auto& [px, py] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 240}}) {
            int x = r.x + (px * r.w + r.w / 2) / 640;
            int y = r.y + (py * r.h + r.h / 2) / 480;
            platform::AreaToPicture(r, 640, 480, x, y);
            EXPECT_EQ(x, px);
            EXPECT_EQ(y, py);
        }
    }
    const platform::FitRect none = platform::FitKeepingShape(0, 0, 640, 480);
    EXPECT_EQ(none.w, 0);
}

}  // namespace

namespace {

// A fixed font of 6 pixels a character, as the X server's "fixed" is.
int SixEach(std::string_view s) { return static_cast<int>(s.size()) * 6; }

// The box of a fatal error that names a file, then where it was looked for: a line far
// wider than any screen. On the smallest screen and a larger one the box stands wholly
// on it, at most 640 wide, its reason on its first lines.
TEST(MessageBoxLayout, AReportFitsTheScreenWithItsReasonFirst)
{
    std::string where = "QJ_DATA\\levels\\lev_01\\colmap.map was looked for in the libraries";
    for (const char* library : {"LANG", "QJ_DATA", "QJ_TEXT", "DEV", "FLIC01", "FLIC02", "FLIC03"})
        where += std::string(" /home/player/games/tavrosk\\") + library + ".WAD,";
    const std::string text = "\nFATAL ERROR\n\nBad level file QJ_DATA\\levels\\lev_01\\colmap.map: a folder stands in "
                             "place of the file\n\n" + where + "\n\nORUK ERROR HANDLER\nFILE : terain\nLINE : 42\n";
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const platform::BoxLayout box = platform::Box_Layout(text, w, h, 15, SixEach);
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.width, w);
        EXPECT_LE(box.y + box.height, h);
        EXPECT_LE(box.width, 640);
        EXPECT_FALSE(box.cut);
        ASSERT_GE(box.lines.size(), 3u);
        EXPECT_EQ(box.lines[0], "FATAL ERROR");
        EXPECT_EQ(box.lines[2],
                  "Bad level file QJ_DATA\\levels\\lev_01\\colmap.map: a folder stands in place of the file");
        std::string joined;
        for (const std::string& line : box.lines) {
            EXPECT_LE(SixEach(line), box.width - 2 * platform::kBoxMargin) << line;
            joined += line + " ";
        }
        // Nothing is lost in the breaking: every library is still there.
        EXPECT_NE(joined.find("tavrosk\\FLIC03.WAD,"), std::string::npos) << joined;
        EXPECT_EQ(box.buttonY + platform::kBoxButtonHeight + platform::kBoxMargin, box.height);
    }
}

// A word wider than the box is broken after a folder separator; a report taller than the
// screen shows what fits from its start and says that the rest is on standard error.
TEST(MessageBoxLayout, LongWordsAreBrokenAndTallReportsCut)
{
    const std::string path(40, 'a');
    const std::vector<std::string> lines =
        platform::Box_Wrap("\t" + path + "\\" + path + "\\" + path, 60 * 6, SixEach);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "    " + path + "\\");
    EXPECT_EQ(lines[1], "    " + path + "\\");
    EXPECT_EQ(lines[2], "    " + path);

    std::string tall = "the reason";
    for (int i = 0; i < 60; ++i)
        tall += "\nline " + std::to_string(i);
    const platform::BoxLayout box = platform::Box_Layout(tall, 640, 480, 15, SixEach);
    EXPECT_TRUE(box.cut);
    EXPECT_LE(box.y + box.height, 480);
    EXPECT_EQ(box.lines.front(), "the reason");
    EXPECT_EQ(box.lines.back(), platform::kBoxCutLine);
}

}  // namespace

namespace {

// Only the game's own window, met by a request as no window, is the window destroyed
// from outside; the same on another window (another program's, gone meanwhile) is no
// reason to end; any other refusal ends the program as before.
TEST(XRefusals, OnlyTheGamesWindowIsTheWindowDestroyedFromOutside)
{
    using platform::XRefusal;
    constexpr uint8_t kBadWindow = 3, kBadDrawable = 9, kBadAlloc = 11;
    constexpr unsigned long kGame = 0x4000a1, kOther = 0x1200007;
    struct Case {
        const char* name;
        uint8_t code;
        unsigned long resource, game;
        XRefusal want;
    };
    const Case cases[] = {
        {"the game's window gone", kBadWindow, kGame, kGame, XRefusal::GameWindowGone},
        {"drawn into after it went", kBadDrawable, kGame, kGame, XRefusal::GameWindowGone},
        {"another program's window", kBadWindow, kOther, kGame, XRefusal::NotTheGamesWindow},
        {"another program's drawable", kBadDrawable, kOther, kGame, XRefusal::NotTheGamesWindow},
        {"before the game has a window", kBadWindow, kGame, 0, XRefusal::NotTheGamesWindow},
        {"out of memory on the server", kBadAlloc, kGame, kGame, XRefusal::Fatal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::XRefusalOf(c.code, c.resource, c.game), c.want) << c.name;
}

}  // namespace
