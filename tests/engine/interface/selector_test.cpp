// The file selector: its folder work on a real folder tree, and whole runs driven by
// a script of pointer and key events given out one per frame shown.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/draw/draw.h"
#include "engine/interface/selector.h"
#include "engine/mouse/mouse.h"
#include "platform/stop.h"
#include "tests/engine/interface/guitest.h"
#include "tests/support/heldkey.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/huv_writer.h"
#include "tools/datawriters/image_writer.h"

namespace fs = std::filesystem;

namespace {

// Where the fixture's interface puts its buttons.
constexpr int32_t kOkX = 240, kCancelX = 280, kButtonsY = 180;
// These points lie 2 pixels inside their buttons, which SetUp places at kNameX - 2 and so on, so a
// test clicks them as they are. The OK, Cancel and drive constants are button corners, and clicks
// on those add 2.
constexpr int32_t kNameX = 12, kNameY = 52, kPathX = 12, kPathY = 28;
constexpr int32_t kDriveCX = 277, kDriveCY = 49;
// The first item of the file list (at 8, 88) and of the folder list (at 128, 80).
constexpr int32_t kFileItemX = 12, kFileItemY = 92, kFolderItemX = 132, kFolderItemY = 84;

// One step of a script. RunScript takes one per frame shown, so the length of a script is also its
// duration in frames.
struct Event {
    enum Kind { Idle, Move, Press, Release, Key, Esc } kind = Idle;
    int32_t x = 0, y = 0;   // Move: position; Key: scan code in x
};
Event Idle() { return {}; }
Event Move(int32_t x, int32_t y) { return {Event::Move, x, y}; }
Event Press() { return {Event::Press}; }
Event Release() { return {Event::Release}; }
Event Key(int32_t scan) { return {Event::Key, scan}; }
// Esc is seen while held, and the editor then waits for its release, which the window
// thread delivers once the editor waits for it.
Event Esc() { return {Event::Esc}; }

// A click: move there, press for a frame, release, and frames for the selector to act.
void Click(std::vector<Event>& script, int32_t x, int32_t y)
{
    // Six events, so a click lasts six frames. The idle frame after the move lets the selector see
    // the pointer in its new place before the button goes down.
    for (const Event& e : {Move(x, y), Idle(), Press(), Release(), Idle(), Idle()})
        script.push_back(e);
}
// The folder list is made last, so it starts on top; a first click on the file list
// only raises it, the second picks its first item.
void PickFirstFile(std::vector<Event>& script)
{
    Click(script, kFileItemX, kFileItemY);
    Click(script, kFileItemX, kFileItemY);
}
void Type(std::vector<Event>& script, const std::string& text)
{
    // Scan codes of the letters and digits used below.
    const std::string row1 = "1234567890", row2 = "qwertyuiop", row3 = "asdfghjkl", row4 = "zxcvbnm";
    // Codes run on along each keyboard row, so a code is the row's first code plus the position in
    // the row. In "my.sav", 'm' is 44 + 6 = 50, 'y' is 16 + 5 = 21 and '.' is 52. A character in
    // none of the rows is sent as 0, and there is no shift, so keep to lower case.
    for (char c : text) {
        int32_t scan = 0;
        if (auto p = row1.find(c); p != std::string::npos) scan = 2 + static_cast<int32_t>(p);
        else if (p = row2.find(c); p != std::string::npos) scan = 16 + static_cast<int32_t>(p);
        else if (p = row3.find(c); p != std::string::npos) scan = 30 + static_cast<int32_t>(p);
        else if (p = row4.find(c); p != std::string::npos) scan = 44 + static_cast<int32_t>(p);
        else if (c == '.') scan = 52;
        else if (c == '/') scan = 53;
        script.push_back(Key(scan));
    }
}

// The script and its position are globals because the display hook is a plain function with no
// access to the fixture. They outlive each test, so SetUp resets them.
std::vector<Event> Script;
size_t ScriptAt = 0;
std::thread EscHolder;
// Atomic because the test's thread sets it while the Esc thread reads it.
std::atomic<bool> EscQuit{false};
int32_t FramesShown = 0;

// Installed as PortalDisplayHook, so the selector itself drives the script by showing frames. Once
// the script has run out, frames pass without input until the selector returns or the limit is
// reached.
void RunScript(int32_t)
{
    // The count covers all runs within one test, as it is reset only in SetUp. The stop request
    // surfaces as a GameStop exception, which Run turns into false.
    if (++FramesShown > 2000) {   // a stuck run ends the test, not the suite
        platform::RequestGameStop();
        return;
    }
    if (ScriptAt >= Script.size())
        return;
    const Event e = Script[ScriptAt++];
    switch (e.kind) {
    case Event::Move: Mouse_StoreMove(e.x, e.y); break;
    case Event::Press: Win_LeftDown(0); break;
    case Event::Release: Win_LeftUp(); break;
    case Event::Key:
        Keys_ScanCodeIn(static_cast<uint8_t>(e.x));
        // The release code is the press code with the top bit set: 50 (0x32) becomes 0xB2. Both go
        // in during one frame, so the key is already up afterwards, unlike Esc below.
        Keys_ScanCodeIn(static_cast<uint8_t>(e.x | 0x80));
        break;
    case Event::Esc:
        // Assigning to a std::thread that is still joinable ends the program, so an earlier holder
        // is joined first.
        if (EscHolder.joinable())
            EscHolder.join();
        // The key is held from another thread because this hook runs inside the selector's frame:
        // waiting here for the editor would keep the editor from ever running.
        EscHolder = std::thread([] { test::HoldKeyUntilAwaited(KEY_ESC, EscQuit); });
        break;
    case Event::Idle: break;
    }
}

// Gives each test a full set of selector pictures, a small folder tree and an empty script. A test
// fills Script, calls Run and then looks at the result, path_ and name_. The selector changes the
// process's current folder, so the fixture notes it and puts it back.
class SelectorTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        start_ = fs::current_path();
        std::vector<uint8_t> lines(320 * 200, 3);
        std::vector<datawriters::Rgb> palette(256, datawriters::Rgb{10, 20, 30});
        Put("oruksys/fselect.pcx", datawriters::PcxImage(320, 200, 1, lines, palette));
        Put("oruksys/arrow.raw", BoxSprite(4, 4, 0xFFFF));
        for (const char* name : {"U_B_Out", "U_B_In", "D_B_Out", "D_B_In", "L_B_Out", "L_B_In", "R_B_Out", "R_B_In",
                                 "SlideBar", "StretchB"})
            Put(std::string("oruksys/") + name + ".raw", BoxSprite(8, 8, 0x1234));
        Put("oruksys/button.raw", BoxSprite(30, 10, 0x0F0F));
        Put("oruksys/drive.raw", BoxSprite(12, 12, 0x0F00));

        datawriters::HuvSpec huv;
        // Group 0 holds OK, Cancel, the name field and the path field, in that order; group 1
        // holds the drives.
        huv.directory = "oruksys";
        huv.groups.resize(2);
        huv.groups[0] = {{kOkX, kButtonsY, "button", "", ""},
                         {kCancelX, kButtonsY, "button", "", ""},
                         {kNameX - 2, kNameY - 2, "button", "", ""},
                         {kPathX - 2, kPathY - 2, "button", "", ""}};
        for (int32_t d = 0; d < kSelectorDrives; ++d) {
            // Drives 0 and 1 stand in the left column, 2 to 13 in the middle one and the rest in
            // the right one, 16 pixels apart. Drive 2 lands at (277, 49), which is kDriveCX and
            // kDriveCY, and drive 14 starts the right column at row 49 again.
            const int32_t column = d < 2 ? 261 : d < 14 ? 277 : 293;
            const int32_t row = d < 2 ? 49 + 16 * d : 49 + 16 * ((d - 2) % 12);
            huv.groups[1].push_back({column, row, "drive", "", ""});
        }
        Put("oruksys/fselect.huv", datawriters::HuvFile(huv));

        // The tree to walk.
        browse_ = data_->Root() / "browse";
        // Each level has a single plain folder, "alpha" and then "inner", so the first item of the
        // folder list is known without relying on the system's order.
        for (const char* folder : {"alpha", "alpha/inner", ".hidden"})
            fs::create_directories(browse_ / folder);
        Put("browse/one.txt", {1});
        Put("browse/alpha/deep.dat", {2});

        Script.clear();
        ScriptAt = 0;
        FramesShown = 0;
        platform::ResetGameStop();
        PortalDisplayHook = RunScript;
        Mouse_ResetState();
        Keys_Flush();
        // The selector needs a current portal to come back to; the cancel test checks that it
        // does.
        Canvas(16, 16);
    }
    void TearDown() override
    {
        // Lets a holder thread finish even if no editor ever waited for its key, so that the join
        // can't hang. The flag is cleared afterwards for the next test.
        EscQuit = true;
        if (EscHolder.joinable())
            EscHolder.join();
        EscQuit = false;
        PortalDisplayHook = nullptr;
        platform::ResetGameStop();
        // Leaves the temporary tree before the base removes it.
        fs::current_path(start_);
        GuiFixture::TearDown();
    }
    // Runs the selector from `from`; false when the script stalled it.
    bool Run(const std::string& from, int32_t& result)
    {
        // path_ carries the start folder in and the final folder out, so a test can pass it on to
        // a second run.
        std::snprintf(path_, sizeof path_, "%s", from.c_str());
        try {
            result = File_Selector(0, 0, path_, sizeof path_, name_, sizeof name_);
        } catch (const platform::GameStop&) {
            return false;
        }
        return true;
    }

    fs::path start_, browse_;
    char path_[kSelectorPathSize] = {};
    char name_[64] = {};
};

TEST_F(SelectorTest, ListingSortsFoldersFromFilesAndNotesTheParent)
{
    fs::current_path(browse_);
    FileSel_List();
    EXPECT_EQ(SelectorState.parent, 1);
    EXPECT_EQ(SelectorState.folders, std::vector<std::string>{"alpha"});
    // A copy is sorted because the system lists a folder in no fixed order. The ".hidden" folder
    // is expected among the files, not the folders.
    std::vector<std::string> files = SelectorState.files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{".hidden", "one.txt"}));

    // The root has nothing above it, so no parent is noted.
    fs::current_path("/");
    FileSel_List();
    EXPECT_EQ(SelectorState.parent, 0);
}

struct EnterCase {
    std::string name;
    std::string typed;    // "@" stands for the browse folder
    int32_t result;
    std::string current;  // relative to the browse folder; "" for unchanged
};

class SelectorEnter : public SelectorTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(SelectorEnter, EntersOnlyFoldersThatExistOnDrivesThatExist)
{
    const EnterCase& c = GetParam();
    fs::current_path(browse_);
    // Fills the list of drives that the typed drive letter is checked against.
    FileSel_FindDrives();
    std::string typed = c.typed;
    if (auto at = typed.find('@'); at != std::string::npos)
        typed.replace(at, 1, browse_.string());
    EXPECT_EQ(FileSel_Enter(typed.c_str()), c.result);
    // A refused entry must leave the process where it was, so the expected folder is then the
    // browse folder itself.
    const fs::path expected = c.current.empty() ? browse_ : browse_ / c.current;
    EXPECT_EQ(fs::current_path(), fs::canonical(expected));
    // Checked for refused entries as well: the selector's own path has to agree with the process's
    // folder either way.
    EXPECT_EQ(SelectorState.path, fs::current_path().string());
    EXPECT_EQ(SelectorState.drive, "C:");
}

// A drive letter counts only together with a folder: "c:alpha" enters alpha, in either case of the
// letter, while "C:" alone gives -1 just like an empty string.
INSTANTIATE_TEST_SUITE_P(
    Paths, SelectorEnter,
    ::testing::Values(EnterCase{"Absolute", "@/alpha", 0, "alpha"},
                      EnterCase{"Relative", "alpha/inner", 0, "alpha/inner"},
                      EnterCase{"Backslashes", "alpha\\inner", 0, "alpha/inner"},
                      EnterCase{"DriveAndRelative", "c:alpha", 0, "alpha"},
                      EnterCase{"DriveAlone", "C:", -1, ""},
                      EnterCase{"MissingDrive", "D:alpha", -1, ""},
                      EnterCase{"NotAFolder", "one.txt", -1, ""},
                      EnterCase{"Missing", "nowhere", -1, ""},
                      EnterCase{"Empty", "", -1, ""}),
    test::CaseName());

TEST_F(SelectorTest, CancelLeavesTheStartFolderAndRestoresTheScreenState)
{
    Draw_SetColour(0x1111, 0x2222, 3);
    const int32_t noted = CurrentPortal;
    Click(Script, kCancelX + 2, kButtonsY + 2);
    int32_t result = 0;
    ASSERT_TRUE(Run(browse_.string(), result));
    // The frame and button sprites stay loaded, shared by name: a second run adds nothing.
    const int32_t blocks = test::UsedBlocks();
    // Rewinding is enough to replay the same clicks, since RunScript reads the script without
    // removing anything.
    ScriptAt = 0;
    Draw_SetColour(0x1111, 0x2222, 3);
    ASSERT_TRUE(Run(browse_.string(), result));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::string(path_), fs::canonical(browse_).string());
    EXPECT_EQ(fs::current_path(), fs::canonical(browse_));
    EXPECT_EQ(CurrentPortal, noted);
    EXPECT_EQ(Draw_Colour, 0x1111);
    EXPECT_EQ(Draw_Colour2, 0x2222);
    EXPECT_EQ(Draw_Mode, 3);
    EXPECT_EQ(GUI_TopWindow(), -1);
    EXPECT_EQ(test::UsedBlocks(), blocks);
}

TEST_F(SelectorTest, PickingAFileThenOkReturnsItsName)
{
    PickFirstFile(Script);
    Click(Script, kOkX + 2, kButtonsY + 2);
    // Starts at the value a cancelled run gives, so the 0 below has to come from the selector.
    int32_t result = -1;
    ASSERT_TRUE(Run(browse_.string(), result));
    EXPECT_EQ(result, 0);
    // The file list holds ".hidden" and "one.txt" in the system's order.
    EXPECT_TRUE(std::string(name_) == "one.txt" || std::string(name_) == ".hidden") << name_;
}

TEST_F(SelectorTest, EnteringAFolderAndGoingBackUp)
{
    // One click is enough here, as the folder list starts on top.
    Click(Script, kFolderItemX, kFolderItemY);   // "alpha"
    PickFirstFile(Script);                       // its only file
    Click(Script, kOkX + 2, kButtonsY + 2);
    int32_t result = -1;
    ASSERT_TRUE(Run(browse_.string(), result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(path_), fs::canonical(browse_ / "alpha").string());
    EXPECT_EQ(std::string(name_), "deep.dat");

    Script.clear();
    ScriptAt = 0;
    Click(Script, 140, 75);   // the ".." line
    Click(Script, kCancelX + 2, kButtonsY + 2);
    // path_ still holds alpha from the first run, so ".." leads back to browse. Run takes a
    // std::string, a copy, so writing path_ inside it doesn't overlap its source.
    ASSERT_TRUE(Run(path_, result));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::string(path_), fs::canonical(browse_).string());
}

TEST_F(SelectorTest, TypedNameAndPath)
{
    // The name is typed before the path on purpose of order: it must survive the change of folder
    // that follows. The path is relative and is resolved from the browse folder.
    Click(Script, kNameX, kNameY);
    Type(Script, "my.sav");
    Script.push_back(Key(KEY_RETURN));
    Click(Script, kPathX, kPathY);
    Type(Script, "alpha/inner");
    Script.push_back(Key(KEY_RETURN));
    Click(Script, kOkX + 2, kButtonsY + 2);
    int32_t result = -1;
    ASSERT_TRUE(Run(browse_.string(), result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(name_), "my.sav");
    EXPECT_EQ(std::string(path_), fs::canonical(browse_ / "alpha/inner").string());
}

TEST_F(SelectorTest, EscKeepsTheNameAndTheDriveButtonKeepsTheFolder)
{
    PickFirstFile(Script);
    // A name is picked first so that Esc has something to bring back when it drops the typed text.
    Click(Script, kNameX, kNameY);
    Type(Script, "xyz");
    Script.push_back(Esc());
    Click(Script, kOkX + 2, kButtonsY + 2);
    int32_t result = -1;
    ASSERT_TRUE(Run(browse_.string(), result));
    EXPECT_EQ(result, 0);
    EXPECT_NE(std::string(name_), "xyz");
    EXPECT_FALSE(std::string(name_).empty());

    // The drive button empties the name and stays in the drive's current folder.
    Script.clear();
    ScriptAt = 0;
    PickFirstFile(Script);
    Click(Script, kDriveCX + 2, kDriveCY + 2);
    Click(Script, kOkX + 2, kButtonsY + 2);
    ASSERT_TRUE(Run(browse_.string(), result));
    EXPECT_EQ(result, 0);
    // name_ still held the first run's answer before this run, so the empty string was written by
    // the selector. OK with no name chosen still returns 0.
    EXPECT_EQ(std::string(name_), "");
    EXPECT_EQ(std::string(path_), fs::canonical(browse_).string());
}

TEST_F(SelectorTest, LongNamesAreCutToTheCallersBuffer)
{
    Put("browse/alpha/inner/a-name-longer-than-the-buffer-a-caller-gave.dat", {3});
    Click(Script, kFolderItemX, kFolderItemY);   // "alpha"
    // The same point now hits "inner", because the list was refilled with alpha's folders.
    Click(Script, kFolderItemX, kFolderItemY);   // "inner"
    PickFirstFile(Script);
    Click(Script, kOkX + 2, kButtonsY + 2);
    char path[kSelectorPathSize];
    std::snprintf(path, sizeof path, "%s", browse_.string().c_str());
    char name[8];
    // Filled so that the end of the string has to be written by the selector. Eight bytes leave
    // room for 7 characters and the terminating zero.
    std::fill(std::begin(name), std::end(name), 'X');
    EXPECT_EQ(File_Selector(0, 0, path, sizeof path, name, sizeof name), 0);
    EXPECT_EQ(std::string(name).size(), 7u);
}

TEST_F(SelectorTest, NoRoomForTheAnswersIsRefused)
{
    test::ErrorCapture errors;
    char path[16] = "";
    char name[16] = "";
    // The path buffer is what is refused here: a name buffer of 8 bytes is accepted in the test
    // above.
    EXPECT_EQ(File_Selector(0, 0, path, sizeof path, name, sizeof name), -1);
    EXPECT_EQ(File_Selector(0, 0, nullptr, kSelectorPathSize, name, sizeof name), -1);
    EXPECT_TRUE(errors.Contains("File selector given no room"));
}

TEST_F(SelectorTest, MissingPictureIsFatal)
{
    fs::remove(data_->Root() / "oruksys/fselect.pcx");
    char name[16] = "";
    // The selector ends the program, so the call runs in a child process and its change to path_
    // stays there.
    EXPECT_EXIT(
        {
            std::snprintf(path_, sizeof path_, "%s", browse_.string().c_str());
            File_Selector(0, 0, path_, sizeof path_, name, sizeof name);
        },
        ::testing::ExitedWithCode(1), "failed to load file selector graphic");
}

}  // namespace
