#pragma once
// The campaign's table files: the area tables, the research file, extras.txt,
// mapsize.txt, alienres.txt and the counterpart files humanai.txt and alienai.txt.

#include <string>
#include <utility>
#include <vector>

namespace datawriters {

// One area line; name with '_' for blanks. Columns 9 and 11 are unused words.
struct AreaLine {
    std::string name;
    int researchSubject = -1, researchShare = 50, manufactureSubject = -1, manufactureShare = 50;
    int siliconLeft = 0, column7 = 0, rating = 50;
    std::string column9 = "-";
    int population = 1;   // millions
    std::string column11 = "-";
    int column12 = 0, column13 = 0, globeX = 0, globeY = 0, transferX = 0, transferY = 0;
};
// The header (MAX_SUBS the count of areas unless maxSubs is given, MAX_SUBJECTS), the
// AREA line, then the area lines.
std::string AreaTableText(const std::vector<AreaLine>& areas, int maxSubs = -1);

struct ManufactureLine {
    std::string name;
    int days = 1;
    std::string type, sprite;
};
struct ResearchLine {
    std::string name;
    int days = 1, productDays = 1;
    std::string productType;
    std::string requirements[3] = {"NONE", "NONE", "NONE"};
    std::string sprite;
};
// WEAPONLIST, the manufacture lines, DEVELOPLIST, the research lines.
std::string ResearchFileText(const std::vector<ManufactureLine>& made, const std::vector<ResearchLine>& researched);

// Lines of an extra's name and its value.
std::string ExtrasText(const std::vector<std::pair<std::string, int>>& extras);
struct PricedExtra {
    std::string name;
    int value = 0, price = 0;   // price: what a campaign manufacture run of it costs
};
// Lines of an extra's name, its value and its price.
std::string PricedExtrasText(const std::vector<PricedExtra>& extras);

struct MapSizeLine {
    int area = 0, width = 0, height = 0;
};
std::string MapSizeText(const std::vector<MapSizeLine>& sizes);

struct AlienMorphLine {
    std::string name;
    int days = 1;
    std::string result, description, requirement = "NONE";
};
struct AlienTerraformLine {
    std::string name;
    int days = 1;
    std::string result, description;
};
// A comment, MORPHING, the morph lines, TERAFORM, the terraform lines.
std::string AlienResearchText(const std::vector<AlienMorphLine>& morphs, const std::vector<AlienTerraformLine>& terraforms);

// Lines of two names: the player's object and the computer side's counterpart.
std::string CounterpartText(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace datawriters
