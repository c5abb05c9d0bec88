/*
 * Turns the campaign's tables into text, one function per file layout and without shared state. A
 * function starts with its fixed heading lines, if it has them, then appends one line per record
 * in the order given, fields parted by single blanks. Nothing is quoted or escaped, so a blank or
 * an empty string inside a field shifts the columns after it.
 */
#include "tools/datawriters/campaign_writer.h"

namespace datawriters {

namespace {

std::string Num(int v) { return std::to_string(v); }

}  // namespace

std::string AreaTableText(const std::vector<AreaLine>& areas, int maxSubs)
{
    // Only a negative maxSubs means "count the areas": with 12 areas, -1 writes 12, while 0 is
    // written as 0.
    std::string text = "MAX_SUBS " + Num(maxSubs < 0 ? static_cast<int>(areas.size()) : maxSubs) + "\n";
    text += "MAX_SUBJECTS 30\n";
    text += "AREA name research share manufacture share silicon c7 rating c9 population c11 c12 c13 x y tx ty\n";
    // The order of the fields must stay in step with the AREA heading above, whose words label
    // these columns one for one after AREA itself.
    for (const AreaLine& a : areas)
        text += a.name + " " + Num(a.researchSubject) + " " + Num(a.researchShare) + " " + Num(a.manufactureSubject) +
                " " + Num(a.manufactureShare) + " " + Num(a.siliconLeft) + " " + Num(a.column7) + " " + Num(a.rating) +
                " " + a.column9 + " " + Num(a.population) + " " + a.column11 + " " + Num(a.column12) + " " +
                Num(a.column13) + " " + Num(a.globeX) + " " + Num(a.globeY) + " " + Num(a.transferX) + " " +
                Num(a.transferY) + "\n";
    return text;
}

std::string ResearchFileText(const std::vector<ManufactureLine>& made, const std::vector<ResearchLine>& researched)
{
    std::string text = "WEAPONLIST\n";
    for (const ManufactureLine& m : made)
        text += m.name + " " + Num(m.days) + " " + m.type + " " + m.sprite + "\n";
    text += "DEVELOPLIST\n";
    // All three requirements are written even when unused, as "NONE" by default, so the sprite
    // stays the eighth word of the line.
    for (const ResearchLine& r : researched)
        text += r.name + " " + Num(r.days) + " " + Num(r.productDays) + " " + r.productType + " " + r.requirements[0] +
                " " + r.requirements[1] + " " + r.requirements[2] + " " + r.sprite + "\n";
    return text;
}

std::string ExtrasText(const std::vector<std::pair<std::string, int>>& extras)
{
    std::string text;
    for (const auto& [name, value] : extras)
        text += name + " " + Num(value) + "\n";
    return text;
}

std::string PricedExtrasText(const std::vector<PricedExtra>& extras)
{
    std::string text;
    for (const PricedExtra& e : extras)
        text += e.name + " " + Num(e.value) + " " + Num(e.price) + "\n";
    return text;
}

std::string MapSizeText(const std::vector<MapSizeLine>& sizes)
{
    std::string text;
    for (const MapSizeLine& s : sizes)
        text += Num(s.area) + " " + Num(s.width) + " " + Num(s.height) + "\n";
    return text;
}

std::string AlienResearchText(const std::vector<AlienMorphLine>& morphs, const std::vector<AlienTerraformLine>& terraforms)
{
    std::string text = "# alien research: name days result description [requirement]\nMORPHING\n";
    // The requirement is written for morph lines only and is "NONE" by default; terraform lines
    // end with the description.
    for (const AlienMorphLine& m : morphs)
        text += m.name + " " + Num(m.days) + " " + m.result + " " + m.description + " " + m.requirement + "\n";
    text += "TERAFORM\n";
    for (const AlienTerraformLine& t : terraforms)
        text += t.name + " " + Num(t.days) + " " + t.result + " " + t.description + "\n";
    return text;
}

std::string CounterpartText(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    for (const auto& [own, other] : pairs)
        text += own + " " + other + "\n";
    return text;
}

}  // namespace datawriters
