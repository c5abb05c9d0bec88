// The campaign's table files: the area tables and research files of the five languages,
// extras.txt, mapsize.txt, the alien research file, the counterpart files and the
// master ability cost file that campaign missions copy.
#include <string>
#include <utility>
#include <vector>

#include "tools/datawriters/campaign_writer.h"
#include "tools/datawriters/cost_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

struct CampaignRegion {
    const char* name[5];   // English, French, German, Spanish, Italian
    int globeX, globeY, population;
};

// Thirty regions spread over the 600 by 300 world map. Ten are inhabited: the rules
// let an empty area fall on the first day, so the weekly attacks come to these, one a
// week for ten weeks: on MEDIUM (a threat of 100, 10 off a win) a player wins each
// attack's mission, and one of them again, as the alert says a standing area may be
// fought again. Each stands in a row of sulphur cells of its own (the wind blows along
// the rows, so an attack's pollution reaches no other), rows 1 to 10: in rows 0 and 11
// the globe squeezes a marker to a sliver at its pole, where it can hardly be seen or
// picked. They face the player at the start. The first two, which the campaign opens,
// are the richest: a mission's money is its area's people, and their research comes
// first. No region lies within 26 of a pole.
constexpr CampaignRegion kRegions[30] = {
    {{"Heartland", "Coeur", "Kernland", "Corazon", "Cuore"}, 400, 62, 60},
    {{"Northwest", "Nord-Ouest", "Nordwesten", "Noroeste", "Nord-Ovest"}, 90, 80, 0},
    {{"Great_Lakes", "Grands_Lacs", "Grosse_Seen", "Grandes_Lagos", "Grandi_Laghi"}, 130, 90, 0},
    {{"East_Coast", "C<te_Est", "Ostkueste", "Costa_Este", "Costa_Est"}, 160, 100, 0},
    {{"Gulf", "Golfe", "Golf", "Golfo", "Golfo"}, 125, 125, 0},
    {{"Isthmus", "Isthme", "Landenge", "Istmo", "Istmo"}, 140, 150, 0},
    {{"Rainforest", "For<t", "Regenwald", "Selva", "Foresta"}, 180, 175, 0},
    {{"Pampas", "Pampa", "Pampa", "Pampa", "Pampa"}, 170, 230, 0},
    {{"Cape_Horn", "Cap_Horn", "Kap_Hoorn", "Cabo_Hornos", "Capo_Horn"}, 165, 262, 0},
    {{"Ice_Shelf", "Banquise", "Schelfeis", "Barrera", "Banchisa"}, 290, 262, 0},
    {{"Isles", "Iles", "Inseln", "Islas", "Isole"}, 235, 70, 0},
    {{"Lowlands", "Plaines", "Tiefland", "Llanuras", "Pianure"}, 200, 62, 0},
    {{"Peninsula", "P<ninsule", "Halbinsel", "Peninsula", "Penisola"}, 290, 108, 30},
    {{"Midlands", "Centre", "Mitte", "Centro", "Centro"}, 330, 84, 25},
    {{"Steppe", "Steppe", "Steppe", "Estepa", "Steppa"}, 370, 38, 0},
    {{"Desert", "D<sert", "Wueste", "Desierto", "Deserto"}, 245, 150, 0},
    {{"Savanna", "Savane", "Savanne", "Sabana", "Savana"}, 310, 186, 25},
    {{"Southern_Cape", "Cap_Sud", "Suedkap", "Cabo_Sur", "Capo_Sud"}, 350, 212, 22},
    {{"Highlands", "Hauts_Plateaux", "Hochland", "Altiplano", "Altopiano"}, 360, 160, 30},
    {{"Delta", "Delta", "Delta", "Delta", "Delta"}, 430, 130, 50},
    {{"Plateau", "Plateau", "Hochebene", "Meseta", "Altopiano_Est"}, 515, 135, 0},
    {{"Taiga", "Taiga", "Taiga", "Taiga", "Taiga"}, 460, 45, 30},
    {{"Great_River", "Grand_Fleuve", "Grosser_Strom", "Gran_Rio", "Gran_Fiume"}, 520, 100, 0},
    {{"Archipelago", "Archipel", "Archipel", "Archipielago", "Arcipelago"}, 530, 160, 0},
    {{"East_Isles", "Iles_Est", "Ostinseln", "Islas_Este", "Isole_Est"}, 560, 95, 0},
    {{"Outback", "Brousse", "Busch", "Interior", "Entroterra"}, 470, 234, 26},
    {{"South_Sea", "Mer_du_Sud", "Suedsee", "Mar_del_Sur", "Mare_del_Sud"}, 420, 260, 23},
    {{"Lagoon", "Lagune", "Lagune", "Laguna", "Laguna"}, 580, 190, 0},
    {{"Fjords", "Fjords", "Fjorde", "Fiordos", "Fiordi"}, 220, 45, 0},
    {{"Far_East", "Extreme-Orient", "Ferner_Osten", "Lejano_Oriente", "Estremo_Oriente"}, 560, 80, 0},
};

std::string CampaignAreaTable(int language)
{
    std::vector<datawriters::AreaLine> lines;
    for (int i = 0; i < 30; ++i) {
        const CampaignRegion& r = kRegions[i];
        datawriters::AreaLine a;
        a.name = r.name[language];
        a.siliconLeft = 100 + 5 * i;
        a.rating = 40 + i;
        a.population = r.population;
        a.globeX = r.globeX;
        a.globeY = r.globeY;
        // The transfer screen's buttons: six columns of five over its map picture.
        a.transferX = static_cast<int>(80 + (i % 6) * 80);
        a.transferY = static_cast<int>(60 + (i / 6) * 50);
        lines.push_back(a);
    }
    return datawriters::AreaTableText(lines);
}

// What every area can build from the start, and what research adds. The starting
// satellites wear out in 22 days and only a launcher fired in a mission puts up new ones:
// the launcher comes first on the research carousel, and at the areas' opening half
// shares its research (4 days) and one launcher (3 days) are done before the first
// attack on day 8. The weather satellite it fires is known from the start. The factory
// and the helipad open the vehicles and the aircraft that the other items make.
std::string CampaignResearchFile()
{
    using datawriters::ManufactureLine;
    using datawriters::ResearchLine;
    return datawriters::ResearchFileText(
        {
            ManufactureLine{"Trooper", 2, "HumanTrooper", "sats\\sprites\\icons\\trooper"},
            ManufactureLine{"Jeep", 3, "HumanJeep", "sats\\sprites\\icons\\jeep"},
            ManufactureLine{"Battle_Tank", 6, "HumanTank", "sats\\sprites\\icons\\tank"},
            ManufactureLine{"Power_Station", 5, "HPower", "sats\\sprites\\icons\\hpower"},
            ManufactureLine{"Medical_Pack", 2, "HUMAN_MEDICAL_PACK", "sats\\sprites\\icons\\medpack"},
            ManufactureLine{"Weather_Satellite", 2, "WEATHER_SATELLITE", "sats\\sprites\\icons\\wsat"},
        },
        {
            ResearchLine{"Satellite_Launcher", 4, 3, "Launcher", {"NONE", "NONE", "NONE"}, "sats\\sprites\\icons\\launcher"},
            ResearchLine{"Factory", 5, 4, "Factory", {"NONE", "NONE", "NONE"}, "sats\\sprites\\icons\\factory"},
            ResearchLine{"Helipad", 5, 3, "HeliPad", {"NONE", "NONE", "NONE"}, "sats\\sprites\\icons\\helipad"},
            ResearchLine{"Geological_Satellite", 6, 3, "GEOLOGICAL_SATELLITE", {"Launcher", "NONE", "NONE"},
                         "sats\\sprites\\icons\\gsat"},
            ResearchLine{"Laser_Satellite", 12, 6, "LASER_SATELLITE", {"Launcher", "NONE", "NONE"},
                         "sats\\sprites\\icons\\lsat"},
            ResearchLine{"Flame_Tank", 8, 6, "HumanFTank", {"Factory", "NONE", "NONE"}, "sats\\sprites\\icons\\ftank"},
            ResearchLine{"Cannon_Tank", 12, 8, "HumanCannonTank", {"HumanFTank", "NONE", "NONE"},
                         "sats\\sprites\\icons\\ctank"},
            ResearchLine{"Air_Purifier", 10, 7, "AirPurify", {"NONE", "NONE", "NONE"}, "sats\\sprites\\icons\\purify"},
            ResearchLine{"Helicopter", 8, 6, "HumanHeli", {"HeliPad", "NONE", "NONE"}, "sats\\sprites\\icons\\heli"},
            ResearchLine{"Harrier", 14, 10, "HumanHarrier", {"HumanHeli", "NONE", "NONE"}, "sats\\sprites\\icons\\harrier"},
            ResearchLine{"Harrier_Bombs", 6, 4, "HARRIER_BOMBS", {"HumanHarrier", "NONE", "NONE"},
                         "sats\\sprites\\icons\\bombs"},
        });
}

std::string CampaignAlienResearch()
{
    using datawriters::AlienMorphLine;
    using datawriters::AlienTerraformLine;
    return datawriters::AlienResearchText(
        {
            AlienMorphLine{"No_Subject", 0, "NONE", "none.flc", "NONE"},
            AlienMorphLine{"Tank_Form", 6, "AlienTank", "amorph1.flc", "NONE"},
            AlienMorphLine{"Mine_Layer", 5, "AlienMineLayer", "amorph2.flc", "NONE"},
            AlienMorphLine{"Scout_Form", 4, "AlienScout", "amorph3.flc", "NONE"},
            AlienMorphLine{"Glider_Form", 9, "AlienGlidder", "amorph4.flc", "AlienScout"},
            AlienMorphLine{"Sentry", 7, "AlienSentrySoft", "amorph5.flc", "NONE"},
            AlienMorphLine{"Armoured_Sentry", 9, "AlienSentryArd", "amorph6.flc", "AlienSentrySoft"},
            AlienMorphLine{"Great_Tank", 11, "AlienTank2", "amorph7.flc", "AlienTank"},
            AlienMorphLine{"Gun_Tower", 8, "AlienGunTower", "amorph8.flc", "NONE"},
            AlienMorphLine{"Glider_Wings", 6, "GLIDDER_UPGRADE_ONE", "amorph9.flc", "AlienGlidder"},
            AlienMorphLine{"Glider_Claws", 8, "GLIDDER_UPGRADE_TWO", "amorph10.flc", "GLIDDER_UPGRADE_ONE"},
        },
        {
            AlienTerraformLine{"No_Subject", 0, "NONE", "none.flc"},
            AlienTerraformLine{"Mines", 5, "AMine", "aterra1.flc"},
            AlienTerraformLine{"Sulphur_Pits", 6, "ASulphur", "aterra2.flc"},
            AlienTerraformLine{"Store", 4, "AStore", "aterra3.flc"},
            AlienTerraformLine{"Shield", 8, "SHIELD_ABILITY", "aterra4.flc"},
            AlienTerraformLine{"Invisibility", 10, "INVIS_ABILITY", "aterra5.flc"},
        });
}

std::string CampaignAbilityCosts()
{
    using datawriters::AbilityDeclare;
    using datawriters::AbilitySection;
    return datawriters::AbilityCostsText({
        AbilitySection{"MORPHING",
                       {AbilityDeclare{"AlienTank", "costs", "400"}, AbilityDeclare{"AlienTank2", "costs", "700"},
                        AbilityDeclare{"AlienMineLayer", "costs", "300"}, AbilityDeclare{"AlienGunTower", "costs", "350"},
                        AbilityDeclare{"AlienGlidder", "costs", "500"}, AbilityDeclare{"AlienSulphurMan", "costs", "150"}}},
        AbilitySection{"BIO_FORMING",
                       {AbilityDeclare{"AMine", "costs", "200"}, AbilityDeclare{"ASulphur", "costs", "250"},
                        AbilityDeclare{"AStore", "costs", "300"}}},
        AbilitySection{"ABILITY",
                       {AbilityDeclare{"SHIELD_ABILITY", "costs", "100"}, AbilityDeclare{"INVIS_ABILITY", "costs", "150"}}},
    });
}

}  // namespace

void AddCampaignData(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    static constexpr const char* kAreaTables[5] = {"USATABLE.TXT", "FRATABLE.TXT", "GERTABLE.TXT", "SPATABLE.TXT",
                                                   "ITATABLE.TXT"};
    static constexpr const char* kResearchFiles[5] = {"RES_USA.TXT", "FRENRES.TXT", "GERMRES.TXT", "SPANRES.TXT",
                                                      "ITALRES.TXT"};
    for (int language = 0; language < 5; ++language) {
        wad.AddFile(kAreaTables[language], CampaignAreaTable(language));
        wad.AddFile(kResearchFiles[language], CampaignResearchFile());
    }
    // Each extra's value in a mission, then what an area's manufacture run of it costs:
    // the satellites as a mission's score counts them.
    wad.AddFile("EXTRAS.TXT", datawriters::PricedExtrasText({
                                  {"HARRIER_STANDARD_MISSILES", 4, 200}, {"HARRIER_HEATSEEKING_MISSILES", 2, 300},
                                  {"HARRIER_PARACHUTE_BOMBS", 2, 300},  {"HARRIER_BOMBS", 4, 250},
                                  {"HUMAN_MEDICAL_PACK", 3, 150},       {"HUMAN_AMMO_PACK", 3, 150},
                                  {"HUMAN_FUEL_PACK", 3, 150},          {"GEOLOGICAL_SATELLITE", 1, 1000},
                                  {"WEATHER_SATELLITE", 1, 1000},       {"LASER_SATELLITE", 1, 1500},
                                  {"GLIDDER_UPGRADE_ONE", 1, 0},        {"GLIDDER_UPGRADE_TWO", 1, 0},
                              }));
    // Every campaign level is played on the generated level's 64 by 64 map.
    std::vector<datawriters::MapSizeLine> sizes;
    for (int area = 1; area <= 30; ++area)
        sizes.push_back({area, 64, 64});
    wad.AddFile("MAPSIZE.TXT", datawriters::MapSizeText(sizes));
    wad.AddFile("ALIENRES.TXT", CampaignAlienResearch());
    wad.AddFile("HUMANAI.TXT", datawriters::CounterpartText({
                                   {"AlienTank", "HumanTank"},
                                   {"AlienScout", "HumanJeep"},
                                   {"AlienGlidder", "HumanHeli"},
                                   {"GLIDDER_UPGRADE_ONE", "HumanHarrier"},
                                   {"AlienSentrySoft", "HumanGunTower"},
                                   {"AlienGunTower", "HumanSAM"},
                               }));
    wad.AddFile("ALIENAI.TXT", datawriters::CounterpartText({
                                   {"HumanTank", "AlienTank"},
                                   {"HumanJeep", "AlienScout"},
                                   {"HumanHeli", "AlienGlidder"},
                                   {"HumanFTank", "AlienTank2"},
                                   {"HumanGunTower", "AlienSentrySoft"},
                                   {"HumanSAM", "AlienGunTower"},
                               }));
    set.AddFile("QJ_DATA/config/aa_costs.txt", CampaignAbilityCosts());
}

}  // namespace gendata
