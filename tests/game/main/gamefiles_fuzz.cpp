// Any bytes as one of the game's text tables, the first byte choosing which: building
// definitions (dir.txt and def.txt), sdef.txt, desktop.txt with its keys and key
// bindings, prerequisites, the power and event tables, the panel layout and unit
// figures, the slider, the cost files (master, level, aa_costs, mapsize), research and
// extras, alien research and both counterpart files, mission texts, score and results
// files (the debriefing's and the campaign's), country.ini, menu.cfg and the computer
// player's script. A file is taken or refused (fatal reports included); it never reads
// or writes outside a table or a block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/alienres/alienres.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/abilities.h"
#include "game/cost/costload.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "game/gamework/results.h"
#include "game/generic/script.h"
#include "game/intro/menu.h"
#include "game/shared/art.h"
#include "game/main/bind.h"
#include "game/main/slider.h"
#include "game/shared/missingdata.h"
#include "game/object/results.h"
#include "game/power/power.h"
#include "game/prereq/prereq.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "game/screen/properties.h"
#include "game/select/briefing.h"
#include "game/select/score.h"
#include "game/shell/shell.h"
#include "tests/support/missioncalls.h"
#include "tests/support/fuzzmodes.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/briefing_writer.h"
#include "tools/datawriters/building_writer.h"
#include "tools/datawriters/campaign_writer.h"
#include "tools/datawriters/config_writer.h"
#include "tools/datawriters/cost_writer.h"
#include "tools/datawriters/panel_writer.h"
#include "tools/datawriters/prereq_writer.h"
#include "tools/datawriters/screende_writer.h"
#include "tools/datawriters/sdef_writer.h"
#include "tools/datawriters/slider_writer.h"
#include "tools/scriptasm/scriptasm.h"

namespace {

// The data folder's path, empty until Init fills it in. Every file put by the helpers below goes
// under it.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

void PutFile(const std::string& name, const uint8_t* data, size_t size)
{
    fuzz::PutGameFile(Folder(), name, data, size);
}
void PutText(const std::string& name, const std::string& text)
{
    // Just the characters are written, without a closing zero, so the readers meet the end of the
    // file as they would in the game.
    PutFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A workspace emptied of blocks, sprites and palettes, and modules that held them
// told so; for the readers that load pictures.
void FreshWorkspace()
{
    // Sprites and palettes are dropped before the blocks are freed. The two inits come after
    // Mem_FreeAll, since anything they had allocated before it would be gone as well.
    Sprite_RemoveAll();
    Palette_FreeAll();
    Mem_FreeAll();
    Palette_Init(64);
    Sprite_Init();
    ScriptState = {};
    ScreenAnimCount = 0;
}

// Sets up the state the readers share: the mission's calls, the workspace, a data folder and a
// game record with its paths. The workspace comes first and is emptied at the end, so that the
// first input starts as later ones do.
void Init()
{
    test::ProvideMissionCalls();
    Mem_Init(1 << 23);
    Folder() = fuzz::MakeDataFolder("tavrosk-gamefilesfuzz");
    Game = GameRecord{};
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "qj_data");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
    std::snprintf(Game.GamePath, sizeof Game.GamePath, ".");
    Game.Level = 1;
    Game.Side = 1;
    SinTable_Recompute();
    // A fixed place in the random sequence lets the same input take the same course when it is run
    // again.
    Rand_SetIndex(0, 0);
    IgnoreWarnings = 1;   // the player answers every warning box with Ignore
    // The building list uses names that the sample texts also mention, such as HQ and Barracks.
    PutText("work\\building.txt", datawriters::BuildingListText({"HQ", "Barracks"}));
    FreshWorkspace();
}

// Writes the input under name, then runs the reader.
template <class Read>
void As(const char* name, const uint8_t* data, size_t size, Read read)
{
    // The reader opens the file by itself, so the name given here has to be the path that the
    // reader asks for. Since read runs before As returns, a lambda may capture the input by
    // reference.
    PutFile(name, data, size);
    read();
}

// ---- building definitions

std::string DirText()
{
    // Three types with a gap in the numbers, 0, 1 and 39. Just the hq folder gets a def.txt from
    // the readers below, so the other two also exercise the case of a missing definition.
    return datawriters::BuildingDirText({{0, "hq"}, {1, "barracks", "SANDBAG"}, {39, "tree", "TREE"}}, "# types");
}

std::string DefText()
{
    // One definition that uses many of the writer's sections, to give the fuzzer a valid example
    // of each to alter.
    return datawriters::BuildingDefWriter()
        .Name("HQ")
        .Side("HUMAN")
        .Size(64, 64)
        .CreationTime(100)
        .ViewScale(2)
        .Damage(0)
        .Main("main")
        .Section(0, "LOOP", {"s0", "s1"})
        .Event(1, {"e0"})
        .Quarter(0, "q0")
        .HumanHit({1, 2, 3})
        .AlienHit({4, 5})
        .ConstructionFrame("c0")
        .Collision(2, {{1, 1}, {1, 20}})
        .MudTile(2, {{0, 1}, {1, 0}})
        .Data(2, {{3, 4}})
        .Destroy()
        .Text();
}

// The input is the list of types, and the one definition beside it is well formed. That definition
// is written again on each run because BuildingDef puts its own input in the same file.
void BuildingDir(const uint8_t* data, size_t size)
{
    FreshWorkspace();
    PutText("build\\hq\\def.txt", DefText());
    As("build\\dir.txt", data, size, [] { Building_LoadDefs(); });
}

// The reverse of BuildingDir: a good list leads the loader to the input in the hq folder.
void BuildingDef(const uint8_t* data, size_t size)
{
    FreshWorkspace();
    PutText("build\\dir.txt", DirText());
    As("build\\hq\\def.txt", data, size, [] { Building_LoadDefs(); });
}

// ---- desktop

std::string SdefText()
{
    return datawriters::SdefWriter().Line("# screen animations").Anim(10, 20, {"a0", "a1"}).AnimLine(3, 1, 2).Text();
}

void Sdef(const uint8_t* data, size_t size)
{
    // The animations of the last input are forgotten first, along with the workspace their
    // pictures were in.
    FreshWorkspace();
    As("sdef.txt", data, size, [] { ScreenAnim_Load(); });
}

std::string DesktopText()
{
    return datawriters::DesktopTxt()
        .Comment("keys")
        .Key("FILETRACK", "OFF")
        .Key("GAME_FLICPATH", "\\qj_flic")
        .Key("QJ_LEVELS", "30")
        .Line("INTRO OFF 1")
        .Key("DESKTOP", "HUMAN")
        .Key("INFO", "ON")
        .Key("KEY", "Selectall", "A")
        .Key("KEY", "Scroll_up", "F1")
        .Text();
}

void Desktop(const uint8_t* data, size_t size)
{
    // The same file is read three times, for its keys, its switches and its key bindings, and each
    // reader has to cope with the lines meant for the others.
    As("desktop.txt", data, size, [] {
        Shell_ReadDesktopKeys();
        Shell_ReadSwitches();
        Bind_Load();
    });
}

// ---- panels and tables of the mission

void Prereq(const uint8_t* data, size_t size)
{
    As("PREREQ.TXT", data, size, [] { Prereq_Load("PREREQ.TXT"); });
}

void PowerTable(const uint8_t* data, size_t size)
{
    As("power.txt", data, size, [] {
        // The lookups after the load use names from the seed, one with a power output and one
        // without, so the search also runs over whatever rows a damaged file left behind.
        Power_Load();
        Power_GetUse("HPower2");
        Power_GetRange("Barracks");
    });
}

void Events(const uint8_t* data, size_t size)
{
    As("events.txt", data, size, [&] {
        Panel_InitEventPriorities();
        // Posts every kind from 0 to 11 against the priorities just read, not just the kinds the
        // file names. The value passed is the first input byte, or 0 for an empty input.
        for (int32_t kind = 0; kind < 12; ++kind)
            Panel_PostEvent(kind, size > 0 ? data[0] : 0);
        Panel_ClearEvent();
    });
}

void Layout(const uint8_t* data, size_t size)
{
    // The side comes from the input's length, 1 for an even size and 2 for an odd one, so both
    // halves of the layout are reached.
    As("screende.txt", data, size, [&] { Panel_ReadLayout("screende.txt", 1 + size % 2); });
}

void Stats(const uint8_t* data, size_t size)
{
    As("stats.txt", data, size, [] {
        // A load followed by two lookups by name, which walk the table even when the file gave it
        // no usable row.
        Panel_LoadStats("stats.txt");
        Panel_FindStats("HumanTank");
        Panel_PropertyValue("HumanTank");
    });
}

void Slider(const uint8_t* data, size_t size)
{
    As("work\\slider.txt", data, size, [] { Slider_Load(); });
}

// ---- costs

std::string MasterText()
{
    // A unit, a building and an alien gun, with NULL in the columns that do not apply. The level's
    // list below names the first two and leaves the gun out.
    return datawriters::CostMasterText({{"HumanTank", "MUNIT", "HUMAN", "100", "50", "NULL", "NULL", "A tank"},
                                        {"HQ", "BUILD", "HUMAN", "500", "NULL", "hq", "NULL", "Headquarters"},
                                        {"AlienGun", "ARTLR", "ALIEN", "80", "40", "NULL", "NULL", "A gun"}});
}

std::string LevelCostText()
{
    return datawriters::CostLevelText({{"HumanTank", 2}, {"HQ", 0}, {"Terraform", 255}}, true, {{"Extra", 1, 5}});
}

// Cost_Load reads the master list and also the level's cost.txt, so a good copy of the latter is
// put in place before the input is tried as the master.
void CostMaster(const uint8_t* data, size_t size)
{
    PutText("work\\cost.txt", LevelCostText());
    As("qj_data\\config\\master.txt", data, size, [] { Cost_Load("qj_data\\config\\master.txt"); });
}

void CostLevel(const uint8_t* data, size_t size)
{
    PutText("qj_data\\config\\master.txt", MasterText());
    As("work\\cost.txt", data, size, [] {
        // The same load with the roles changed. The extras are read from the level's file after
        // the main costs, so both passes see the input.
        Cost_Load("qj_data\\config\\master.txt");
        Cost_LoadExtras();
    });
}

void AbilityCosts(const uint8_t* data, size_t size)
{
    As("work\\aa_costs.txt", data, size, [] { AbilityCosts_Load("work\\aa_costs.txt"); });
}

void MapSizes(const uint8_t* data, size_t size)
{
    As("mapsize.txt", data, size, [] { Campaign_ReadMapSizes(); });
}

// ---- campaigns

void Research(const uint8_t* data, size_t size)
{
    As("res_usa.txt", data, size, [] { Research_Read("res_usa.txt"); });
}

void Extras(const uint8_t* data, size_t size)
{
    As("extras.txt", data, size, [] { Extras_Read("extras.txt"); });
}

void AlienResearch(const uint8_t* data, size_t size)
{
    // The alien reader gets a well-formed extras.txt beside its input, written anew because Extras
    // leaves arbitrary bytes under that name.
    PutText("extras.txt", datawriters::ExtrasText({{"Shield", 3}, {"Speed", 1}}));
    As("alienres.txt", data, size, [] { Alien_InfoRead(); });
}

// The two files have the same form, so one input serves as both and goes through the human and the
// alien reader in turn.
void Counterparts(const uint8_t* data, size_t size)
{
    PutFile("humanai.txt", data, size);
    PutFile("alienai.txt", data, size);
    Campaign_ReadHumanAI();
    Campaign_ReadAlienAI();
}

void MissionText(const uint8_t* data, size_t size)
{
    // The first byte picks a mission from 1 to 31: 0 gives 1, 30 gives 31 and 31 gives 1 again. An
    // empty input asks for mission 1.
    As(Briefing_TextFile(0), data, size, [&] { Briefing_ReadMissionText(1 + (size > 0 ? data[0] % 31 : 0)); });
}

void Score(const uint8_t* data, size_t size)
{
    // An even size reads the score file for side 1, an odd size for side 2.
    As("score.txt", data, size, [&] { Debrief_ReadScoreFile("score.txt", 1 + size % 2); });
}

void DebriefResults(const uint8_t* data, size_t size)
{
    As("work\\results.txt", data, size, [] { Debrief_ReadResults(1); });
}

void CampaignResults(const uint8_t* data, size_t size)
{
    As("work\\results.txt", data, size, [&] {
        // Areas run from 0 to 31, so a first byte of 32 means area 0. An empty input uses area 1.
        const int32_t area = size > 0 ? data[0] % 32 : 1;
        Results_ReadHuman(area);
        Results_ReadAlien(area);
    });
}

// ---- start-up and front end

void Country(const uint8_t* data, size_t size)
{
    As("country.ini", data, size, [] { Shell_ReadCountry(); });
}

void MenuConfig(const uint8_t* data, size_t size)
{
    As("work\\menu.cfg", data, size, [] { Menu_LoadSide(); });
}

// ---- the computer player's script, run against built-ins that answer 0

int32_t Nothing() { return 0; }

// Copies the built-in table with each name and kind kept and each function replaced by Nothing. An
// index in a script therefore still means the same built-in, but calling it leaves the game alone.
template <size_t... I>
std::array<NplBuiltin, kScriptBuiltins> MakeQuietTable(std::index_sequence<I...>)
{
    return {{{ScriptBuiltinTable[I].name, &Nothing, ScriptBuiltinTable[I].kind}...}};
}
const std::array<NplBuiltin, kScriptBuiltins> kQuiet = MakeQuietTable(std::make_index_sequence<kScriptBuiltins>{});

fuzz::Seed ScriptSeed()
{
    // With built-ins that answer 0 the test is 0 < 3, so the script jumps to build and reaches its
    // end. The other branch is there for the fuzzer to find by changing cells.
    const scriptasm::Result r = scriptasm::Assemble(R"(
        Random SetR0
      again:
        GetCompBlds < 3 jump build
        2 SetGroupAll
        jump again
      build:
        CrteHTrooper
        end
    )");
    // A sample that does not assemble stops the program, as an empty seed would otherwise pass
    // unnoticed.
    if (!r.ok())
        std::abort();
    return r.cells;
}

void Script(const uint8_t* data, size_t size)
{
    FreshWorkspace();
    As("ai_01.npl", data, size, [] {
        // Handle 0 is a valid block, so the check is for a negative one. The span is cut to the
        // cells that were loaded, which bounds what the interpreter can read.
        if (Script_Load("ai_01.npl") && ScriptState.handle >= 0)
            Script_RunCells({Mem_GetAddress(ScriptState.handle), size_t(ScriptState.cellCount) * kNplCellBytes}, kQuiet);
    });
}

// One row for each reader: its name, a function that makes a well-formed seed and the function
// that takes the input. The first byte chooses the row, so a change in order or number can send a
// kept input to another reader. The size must match the rows, since a larger one would leave empty
// entries at the end.
const std::array<fuzz::Reader, 25> kReaders{{
    {"dir.txt", [] { return fuzz::Text(DirText()); }, BuildingDir},
    {"def.txt", [] { return fuzz::Text(DefText()); }, BuildingDef},
    {"sdef.txt", [] { return fuzz::Text(SdefText()); }, Sdef},
    {"desktop.txt", [] { return fuzz::Text(DesktopText()); }, Desktop},
    {"prereq", [] {
         // The unit needs both buildings and the trigger needs the unit, which gives a chain of
         // requirements and a row with none.
         return fuzz::Text(datawriters::PrereqText({{"BUILDING", "Head Quarters", "HQ", {}},
                                                    {"UNIT", "Tank", "HumanTank", {"HQ", "Barracks"}},
                                                    {"TRIGGER", "Go", "Go", {"HumanTank"}}}));
     }, Prereq},
    {"power", [] {
         return fuzz::Text(datawriters::PowerText({{"HPower2", -100, 300, 2, 0, 400}, {"Barracks", 20, 0, 0, 0, 0}}));
     }, PowerTable},
    {"events", [] {
         // Kinds 1, 2 and 11 are all among the twelve that Events posts.
         return fuzz::Text(datawriters::EventsText({{1, "NULL", 3, 10}, {2, "ev2", -1, 0}, {11, "NULL", 5, 200}}));
     }, Events},
    {"screende", [] {
         const std::vector<datawriters::PanelPlace> human{{1, 10, 20}, {2, 30, 40}, {3, 50, 60}};
         // Both sides get the same three places, so either choice of side in Layout finds some.
         return fuzz::Text(datawriters::ScreendeText(human, human));
     }, Layout},
    {"stats", [] {
         return fuzz::Text(datawriters::StatsText({{"HumanTank", {1, 2, 3, 4}, 90, {0, 1, 2, 3, 4}}}));
     }, Stats},
    {"slider", [] {
         return fuzz::Text(datawriters::SliderText({"HumanSAM"}, {"HumanTrooper", "HumanTank"}, {"HumanPowerPlant"}));
     }, Slider},
    {"cost master", [] { return fuzz::Text(MasterText()); }, CostMaster},
    {"cost level", [] { return fuzz::Text(LevelCostText()); }, CostLevel},
    {"aa_costs", [] {
         // Shows the three forms an ability can take: a cost with its figure, not available, and
         // available without a price.
         return fuzz::Text(datawriters::AbilityCostsText(
             {{"AlienTank", {{"Speed", "costs", "40"}, {"Shield", "not-avail", ""}}}, {"AlienGun", {{"Range", "available", ""}}}}));
     }, AbilityCosts},
    {"mapsize", [] { return fuzz::Text(datawriters::MapSizeText({{1, 64, 48}, {2, 32, 32}})); }, MapSizes},
    {"research", [] {
         datawriters::ResearchLine r;
         r.name = "Laser";
         r.days = 3;
         r.productDays = 2;
         r.productType = "HumanLaser";
         // One requirement is set and the other places keep their defaults, so the seed has filled
         // and unfilled columns.
         r.requirements[0] = "Optics";
         return fuzz::Text(datawriters::ResearchFileText({{"Medical_Pack", 2, "HUMAN_MEDICAL_PACK", "medpack"}}, {r}));
     }, Research},
    {"extras", [] { return fuzz::Text(datawriters::ExtrasText({{"Shield", 3}, {"Speed", 1}})); }, Extras},
    {"alienres", [] {
         return fuzz::Text(datawriters::AlienResearchText({{"Glider", 4, "AlienGlidder", "A glider", "NONE"}},
                                                          {{"Desert", 2, "SAND", "Dry land"}}));
     }, AlienResearch},
    {"counterparts", [] {
         return fuzz::Text(datawriters::CounterpartText({{"AlienTank", "HumanTank"}, {"AlienGun", "HumanSAM"}}));
     }, Counterparts},
    {"mission text", [] {
         // Mission 1 has text for both sides and mission 2 for the human side alone, so most
         // numbers chosen by MissionText are missing from the seed.
         return fuzz::Text(datawriters::MissionTextFile(
             {{"HUMAN", {{1, {"Take the ford.", "Hold it."}}, {2, {"Second"}}}}, {"ALIEN", {{1, {"Land."}}}}}));
     }, MissionText},
    {"score", [] {
         return fuzz::Text(datawriters::ScoreFileText({{"HumanTank", 10}, {"HQ", 50}}, {{"AlienTank", 12}}));
     }, Score},
    {"debrief results", [] { return fuzz::Text(Object_ResultsText()); }, DebriefResults},
    {"campaign results", [] { return fuzz::Text(Object_ResultsText()); }, CampaignResults},
    {"country.ini", [] { return fuzz::Text(datawriters::CountryIni("German")); }, Country},
    {"menu.cfg", [] { return fuzz::Text("ALIEN"); }, MenuConfig},
    {"script", ScriptSeed, Script},
}};

}  // namespace

// Hands the table and the set-up function to the shared fuzzing support, which supplies the entry
// points.
TAVROSK_FUZZ_READERS(kReaders, Init)
