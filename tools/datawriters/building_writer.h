#pragma once
// Building type files for tests and tools: the directory list "build\dir.txt", a type's
// definition file (def.txt / def16.txt) and a mission's loading list "building.txt".

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/textlines.h"

namespace datawriters {

struct BuildingDirEntry {
    int32_t id = 0;
    std::string dir;
    std::string kind = "BUILDING";   // SANDBAG, STATIC, TREE or anything else
};
std::string BuildingDirText(const std::vector<BuildingDirEntry>& entries, const std::string& comment = "");

// A definition file built key by key, in the order the calls are made.
class BuildingDefWriter {
public:
    BuildingDefWriter& Name(const std::string& name);
    BuildingDefWriter& Side(const std::string& word);
    BuildingDefWriter& Size(int32_t width, int32_t height);
    BuildingDefWriter& CreationTime(int32_t ticks);
    BuildingDefWriter& ViewScale(int32_t scale);
    BuildingDefWriter& Destroy();
    BuildingDefWriter& Damage(int32_t level);
    BuildingDefWriter& Main(const std::string& sprite);
    BuildingDefWriter& Section(int32_t section, const std::string& mode, const std::vector<std::string>& frames);
    BuildingDefWriter& Event(int32_t event, const std::vector<std::string>& frames);
    BuildingDefWriter& Quarter(int32_t quarter, const std::string& sprite);
    BuildingDefWriter& HumanHit(const std::vector<int32_t>& values);
    BuildingDefWriter& AlienHit(const std::vector<int32_t>& values);
    BuildingDefWriter& ConstructionFrame(const std::string& sprite);
    // The grid key and a DATA block of rows.size() rows of columns numbers, padded with
    // zeros to 16 numbers a line.
    BuildingDefWriter& Collision(int32_t columns, const std::vector<std::vector<int32_t>>& rows);
    BuildingDefWriter& MudTile(int32_t columns, const std::vector<std::vector<int32_t>>& rows);
    BuildingDefWriter& Data(int32_t columns, const std::vector<std::vector<int32_t>>& rows);
    BuildingDefWriter& Line(const std::string& raw);
    const std::string& Text() const { return lines_.text; }

private:
    TextLines lines_;
};

std::string BuildingListText(const std::vector<std::string>& names);

}  // namespace datawriters
