#pragma once
// A fresh data folder for one test: a temporary directory registered as the only data
// folder, with helpers to put files in it. Everything opened is closed at the end.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/yrl/hostpath.h"
#include "engine/yrl/yrl.h"
#include "tests/support/tempfolder.h"

namespace test {

class DataFolder {
public:
    DataFolder()
    {
        root_ = base_.Path() / "data";
        std::filesystem::create_directories(root_);
        YRL_ClearDataFolders();
        if (YRL_AddDataFolder(root_.c_str()) != 0)
            throw std::runtime_error("data folder refused: " + root_.string());
    }
    ~DataFolder()
    {
        for (YRL_File& f : YRL_Files)
            if (f.flags)
                YRL_Close(&f);
        YRL_CloseLibrary(YRL_LISTED);
        for (YRL_Library& l : YRL_Libraries)
            if (l.tag)
                YRL_CloseLibrary(&l);
        YRL_ClearDataFolders();
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // The data folder, and the folder around it (outside the data).
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Outside() const { return base_.Path(); }

    // Writes bytes at a path relative to the data folder (forward slashes).
    std::string Put(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // One unbuffered write: a file stream's buffer costs more than the write itself
        // under the sanitizers, and fixtures write thousands of small files.
        if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
            std::setvbuf(f, nullptr, _IONBF, 0);
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p.string();
    }
    std::string Put(const std::string& relative, const std::string& text) const
    {
        return Put(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> Get(const std::string& relative) const
    {
        std::ifstream in(root_ / relative, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

private:
    TempFolder base_;
    std::filesystem::path root_;
};

}  // namespace test
