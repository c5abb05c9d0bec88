// What the start-up reads: the seven archive libraries, the language and the
// developer configuration, and the work folder missions are staged into.
#include <string>

#include "tools/datawriters/config_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

// Puts together what the game needs at start-up: AddStartup registers the libraries, the language
// file, the configuration and the work folder in the data set. Its start argument affects
// desktop.txt alone, whose text DesktopText builds.
std::string DesktopText(StartAt start)
{
    // FrontEnd leaves the INTRO line commented out and names HUMAN; AlienMission gives "INTRO OFF
    // 1" with ALIEN; any other value gives "INTRO OFF 1" with HUMAN.
    datawriters::DesktopTxt desktop;
    const bool frontEnd = start == StartAt::FrontEnd;
    desktop.Comment("Developer configuration: a key and its value a line; '#' in the first column")
        .Comment("starts a comment. Generated; edit freely.")
        .Line("")
        .Comment("FILETRACK ON logs every file opened to filesopn.txt")
        .Key("FILETRACK", "OFF")
        .Comment("ORUK_TEXT_SCREEN ON shows the start-up banner pages")
        .Key("ORUK_TEXT_SCREEN", "OFF")
        .Comment("Folders of the flics and of the game data, and the number of missions in a series")
        .Key("GAME_FLICPATH", "\\qj_flic")
        .Key("GAME_DATAPATH", "\\QJ_DATA")
        .Key("QJ_LEVELS", std::to_string(kSeriesMissions))
        .Comment("INTRO OFF n plays level n at once, without the front end")
        .Line(frontEnd ? "#INTRO OFF 1" : "INTRO OFF 1")
        .Key("DESKTOP", start == StartAt::AlienMission ? "ALIEN" : "HUMAN")
        .Key("ARCADE")
        .Comment("CLEAR_MAP uncovers the map at the start; the level has no buildings of the")
        .Comment("player's to see through the clouds")
        .Key("CLEAR_MAP")
        .Key("MUSIC", "ON")
        .Key("SOUND", "ON")
        .Comment("PLAY demo.rec plays the recorded demo instead of the player's input")
        .Line("#PLAY demo.rec");
    return desktop.Text();
}

void AddStartup(DataSet& set, StartAt start)
{
    // The returned writers are dropped here. AddFootArt and AddWeapons ask for "QJ_DATA.WAD" by
    // the same name to fill it, so a rename must be made there too.
    for (const char* name : {"LANG.WAD", "QJ_DATA.WAD", "QJ_TEXT.WAD", "DEV.WAD", "FLIC01.WAD", "FLIC02.WAD",
                             "FLIC03.WAD"})
        set.Library(name);
    // These two paths have no folder, unlike the unit and weapon lists under QJ_DATA/config/.
    set.AddFile("country.ini", datawriters::CountryIni("English"));
    set.AddFile("desktop.txt", DesktopText(start));
    set.AddFolder("workarea");
}

}  // namespace gendata
