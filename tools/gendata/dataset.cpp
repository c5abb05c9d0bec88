/*
 * Gathers the generated game data in memory and writes it out under one folder. BuildDataSet
 * passes one DataSet through the Add functions, which fill it with loose files, folders and
 * library entries. Write then makes the folders and writes the loose files, then the libraries,
 * each packed on first need and kept in built_.
 */
#include "tools/gendata/dataset.h"

#include <fstream>

namespace gendata {

datawriters::WadWriter& DataSet::Library(const std::string& name)
{
    // The caller can change the library through the returned reference, so the packed copy is
    // dropped here. After LibraryBytes has run, call Library again before adding more, or the old
    // bytes stay in use.
    built_.erase(name);
    return libraries_[name];
}

const std::vector<uint8_t>& DataSet::LibraryBytes(const std::string& name) const
{
    static const std::vector<uint8_t> kNone;
    const auto library = libraries_.find(name);
    if (library == libraries_.end())
        return kNone;
    auto built = built_.find(name);
    // Packed once per name; the returned reference holds until Library is next called for that
    // name.
    if (built == built_.end())
        built = built_.emplace(name, library->second.Build()).first;
    return built->second;
}

void DataSet::AddFile(const std::string& relative, std::vector<uint8_t> bytes)
{
    // A second file at the same path replaces the first, so the order of calls in BuildDataSet
    // decides which one is kept.
    files_[relative] = std::move(bytes);
}

void DataSet::AddFile(const std::string& relative, const std::string& text)
{
    AddFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void DataSet::AddFolder(const std::string& relative)
{
    folders_.insert(relative);
}

namespace {

// Each folder is made once: a set has hundreds of files in a few folders, and tests
// write it into many folders.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::set<std::filesystem::path>& made, std::string& error)
{
    if (made.insert(path.parent_path()).second) {
        // ec goes unread: without the folder the stream fails to open, and the check below reports
        // it.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late failure such as a full disk still reaches the check.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool DataSet::Write(const std::filesystem::path& folder, std::string& error) const
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        error = "cannot make the folder " + folder.string();
        return false;
    }
    for (const std::string& f : folders_) {
        std::filesystem::create_directories(folder / f, ec);
        if (!std::filesystem::is_directory(folder / f)) {
            error = "cannot make the folder " + (folder / f).string();
            return false;
        }
    }
    std::set<std::filesystem::path> made;
    for (const auto& [relative, bytes] : files_)
        if (!WriteBytes(folder / relative, bytes, made, error))
            return false;
    // A library replaces a loose file of the same path, being written after it.
    for (const auto& entry : libraries_)
        if (!WriteBytes(folder / entry.first, LibraryBytes(entry.first), made, error))
            return false;
    return true;
}

DataSet BuildDataSet(StartAt start)
{
    DataSet set;
    AddStartup(set, start);
    AddBuildings(set);
    AddPanelTables(set);
    AddUnits(set);
    AddGunUnits(set);
    AddEffects(set);
    AddWeapons(set);
    AddMission(set);
    AddMissionArt(set);
    AddDesktopArt(set);
    AddSatsArt(set);
    AddLevel(set);
    AddSounds(set);
    AddStagedMission(set, start);
    AddCampaignMissions(set);
    AddConsoleLevel(set);
    AddDemo(set);
    AddCampaignData(set);
    AddAlienArt(set);
    AddCampaignRules(set);
    AddFrontEnd(set);
    AddBriefingArt(set);
    AddSlotArt(set);
    AddLobbyArt(set);
    return set;
}

}  // namespace gendata
