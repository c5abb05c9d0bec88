// The shell's folders and path log, the command-line switches, the language and the
// developer keys of start-up.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/cdaudio/cdaudio.h"
#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/yrl/hostpath.h"
#include "game/shared/game.h"
#include "game/shared/config.h"
#include "game/shell/shell.h"

namespace {

constexpr const char* kSettingsModule = "shell";

// Shell_QuickStartRefusal and Shell_SetPaths both read this, so it has to be set before either
// runs; empty stands for ".".
std::string gameFolder;

[[noreturn]] void Fatal(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kSettingsModule));
    // The handler ends the program on a fatal report; nothing goes on without a folder.
    std::abort();
}

// Copies a folder into a buffer of the Game record; refuses one that does not fit.
void SetFolder(char (&field)[kGamePathSize], const std::string& value, const char* what)
{
    // The terminator needs a byte too, so the longest value that fits is kGamePathSize - 1
    // characters.
    if (value.size() >= sizeof field)
        Fatal(std::string("The ") + what + " path is too long ( " + value.substr(0, 200) + "... )");
    std::memcpy(field, value.c_str(), value.size() + 1);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void LogLine(YRL_File* log, const char* format, const char* text)
{
    // Building the line in a string lets a path of any length fit. The format must contain "%s":
    // without one, find gives npos and replace throws.
    std::string line(format);
    line.replace(line.find("%s"), 2, text);
    File_PutString(line.c_str(), log);
}

}  // namespace

void Shell_SetGameFolder(const char* hostFolder)
{
    gameFolder = hostFolder ? hostFolder : "";
}

void Shell_SetPaths()
{
    const std::string asked = gameFolder.empty() ? std::string(".") : gameFolder;
    char real[PATH_MAX];
    // realpath also succeeds on a plain file, so the folder test is needed as well. The result is
    // absolute, with links resolved.
    if (!::realpath(asked.c_str(), real) || !IsFolder(real))
        Fatal("Cannot find the game folder ( " + asked.substr(0, 200) + " )");
    const std::string game = real;
    SetFolder(Game.GamePath, game, "game folder's");
    SetFolder(Game.WorkPath, game + "\\workarea", "work folder's");
    SetFolder(Game.DataPath, "\\QJ_DATA", "data folder's");
    // Every name the game opens resolves inside the game folder.
    YRL_ClearDataFolders();
    YRL_AddDataFolder(Game.GamePath);

    const std::string cd = game + "/" + kShellCdFolder;
    // Without a "cd" folder the drive gets null, and the letter below is then set from whatever
    // CD_FindDrives reports, 0 for no drive.
    CD_SetDriveFolder(IsFolder(cd) ? cd.c_str() : nullptr, kShellCdLetter);
    char drives[26] = {};
    const int32_t count = CD_FindDrives(drives);
    Game.CDDriveLetter = count > 0 ? drives[0] : 0;
    if (Game.CDDriveLetter)
        YRL_SetDriveFolder(Game.CDDriveLetter, cd.c_str());

    // The log is opened after the data folder is set, so its name resolves in the game folder. It
    // is optional: if it cannot be opened, start-up goes on without it.
    YRL_File* log = File_Open("winpath.rec", "w");
    if (!log)
        return;
    LogLine(log, "\nGame.GamePath = %s", Game.GamePath);
    LogLine(log, "\nGame.WorkPath = %s", Game.WorkPath);
    char line[64];
    std::snprintf(line, sizeof line, "\nNumDrives = %d", count);
    File_PutString(line, log);
    std::snprintf(line, sizeof line, "\nGame.CDDriveLetter = %c", Game.CDDriveLetter);
    File_PutString(line, log);
    File_Close(log);
}

bool Shell_IsLowMemorySwitch(const char* argument)
{
    // The tests run left to right, so argument[1] is read only after a '/' and is at worst the
    // terminator. strtol stops at the first non-digit: "/M16X" counts as 16, while "/M" reads 0
    // and fails.
    return argument && argument[0] == '/' && std::toupper(static_cast<unsigned char>(argument[1])) == 'M' &&
           std::strtol(argument + 2, nullptr, 10) == 16;
}

// Runs twice, first for Shell_QuickStartRefusal and again in Shell_Main. MemorySwitch starts over
// at 32 each time, but QuickStart is not reset here.
void Shell_ReadSwitches()
{
    Game.MemorySwitch = 32;
    for (int32_t i = 0; i < ShellArgs.count && i < kShellArgs; ++i) {
        const char* a = ShellArgs.args[static_cast<size_t>(i)];
        if (!a || a[0] != '/')
            continue;
        std::string upper(a);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (Shell_IsLowMemorySwitch(upper.c_str())) {
            Game.MemorySwitch = 16;
        } else if (upper.starts_with("/QH:") || upper.starts_with("/QA:")) {
            const long n = std::strtol(upper.c_str() + 4, nullptr, 10);
            // A number outside int32_t becomes 0, which the range test below turns down instead of
            // a wrapped value slipping through.
            QuickStart.mission = n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int32_t>(n);
            // "/qa:7" gives mission 7, side 1 and a request; "/QH:0" stores mission 0 and makes no
            // request.
            if (QuickStart.mission >= 1 && QuickStart.mission <= 31) {
                QuickStart.state = QUICKSTART_REQUESTED;
                QuickStart.side = upper[2] == 'H' ? 0 : 1;
            }
        }
    }
}

namespace {

// desktop.txt's QJ_LEVELS line, read alike by the start-up and the quick start's check.
void TakeMissionLimit(const ConfigLine& line, int32_t& limit)
{
    // An empty value leaves the limit as the caller set it, so callers must store their default
    // first.
    if (line.key == "QJ_LEVELS" && !line.value.empty())
        Config_Number(line.value, limit);
}

}  // namespace

std::string Shell_QuickStartRefusal()
{
    Shell_ReadSwitches();
    // Mission 31 passes the switch reader but is not held against the data set's limit here.
    if (QuickStart.state != QUICKSTART_REQUESTED || QuickStart.mission > 30)
        return {};
    // Before the start-up, which points the file layer at the game folder; a folder or
    // a desktop.txt that is not there is the start-up's to report.
    const std::string asked = gameFolder.empty() ? std::string(".") : gameFolder;
    char real[PATH_MAX];
    if (!::realpath(asked.c_str(), real))
        return {};
    // The file layer is pointed at the game folder just for this one read and cleared again below;
    // Shell_SetPaths sets it up for the game itself.
    YRL_ClearDataFolders();
    YRL_AddDataFolder(real);
    // This default stands when desktop.txt is missing or has no QJ_LEVELS value. It must match the
    // one in Shell_ReadDesktopKeys, or the check and the game would disagree.
    int32_t limit = 30;
    Config_ReadLines(DesktopFileName, 255, [&](const ConfigLine& line) {
        TakeMissionLimit(line, limit);
        return true;
    });
    YRL_ClearDataFolders();
    // With QJ_LEVELS 12, "/QH:12" passes and "/QH:13" is refused.
    if (QuickStart.mission <= limit)
        return {};
    const char side = QuickStart.side == 0 ? 'H' : 'A';
    char text[200];
    // The mission is at most 30 here and the limit at most 11 characters, so the text fits the
    // buffer.
    std::snprintf(text, sizeof text,
                  "The quick start /Q%c:%d asks for mission %d, but the data set holds missions 1 to %d of a side "
                  "(desktop.txt QJ_LEVELS %d)",
                  side, QuickStart.mission, QuickStart.mission, limit, limit);
    return text;
}

// Needs Game.GamePath, so Shell_SetPaths must have run. English stays selected when no line names
// a known language.
void Shell_ReadCountry()
{
    static constexpr const char* kLanguages[] = {"English", "French", "German", "Spanish", "Italian"};
    Game.Language = 0;
    const std::string name = std::string(Game.GamePath) + "\\country.ini";
    const bool opened = Config_ReadLines(name.c_str(), 100, [](const ConfigLine& line) {
        // The key is compared with its '=' attached, unlike the desktop.txt keys in this file.
        if (line.key != "Language=")
            return true;
        // The position in kLanguages becomes Game.Language, which also indexes the no-mouse texts
        // in shell.cpp, so both lists must keep the same order. "German" gives 2.
        for (uint8_t i = 0; i < 5; ++i)
            if (line.value == kLanguages[i])
                Game.Language = i;
        return true;
    });
    if (!opened)
        Error_Handler("FAILED TO OPEN ( country.ini) FILE", 1, ERROR_PLACE(kSettingsModule));
}

// Reads desktop.txt afresh on each call; Shell_Main calls it once to start the tracking and once
// to stop it.
int32_t Shell_FileTrackOn()
{
    int32_t on = 0;
    const bool opened = Config_ReadLines(DesktopFileName, 80, [&](const ConfigLine& line) {
        if (line.key != "FILETRACK")
            return true;
        // Any other value is passed over and the search goes on; the first ON or OFF settles the
        // answer and ends the reading.
        if (line.value == "ON" || line.value == "OFF") {
            on = line.value == "ON";
            return false;
        }
        return true;
    });
    if (!opened)
        Error_Handler("FAILED TO OPEN (desktop.txt) FILE", 1, ERROR_PLACE(kSettingsModule));
    return on;
}

int32_t Shell_ReadDesktopKeys()
{
    // The defaults go in before the file is read, so a key that is absent or has an empty value
    // keeps them.
    SetFolder(Game.FlicPath, "\\qj_flic", "flic folder's");
    MissionLimit = 30;
    int32_t banner = 0;
    const bool opened = Config_ReadLines(DesktopFileName, 255, [&](const ConfigLine& line) {
        if (line.value.empty())
            return true;
        // Any value but an exact "ON" switches the banner off, and a later line overrides an
        // earlier one.
        if (line.key == "ORUK_TEXT_SCREEN")
            banner = line.value == "ON";
        else if (line.key == "GAME_FLICPATH")
            SetFolder(Game.FlicPath, std::string(line.value), "flic folder's");
        else
            TakeMissionLimit(line, MissionLimit);
        return true;
    });
    if (!opened)
        Error_Handler("FAILED TO OPEN (desktop.txt) FILE", 1, ERROR_PLACE(kSettingsModule));
    return banner;
}
