#pragma once
// Builds archive libraries ("WAD" files) with any number of entries and folders,
// stored as they are or RNC-packed.

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

class WadWriter {
public:
    // Adds a file at a backslash path ("MAPS\\LEVEL1.MAP"); its folders are made as
    // needed. Names are stored upper-cased, in the order they are added.
    void AddFile(const std::string& path, std::vector<uint8_t> bytes, bool packed = false);
    void AddFile(const std::string& path, const std::string& text, bool packed = false);
    // Adds an empty folder.
    void AddFolder(const std::string& path);

    // The whole library file: entries' bytes, the directory image, the trailer.
    std::vector<uint8_t> Build() const;
    // Writes it to a host path; false when the file cannot be written.
    bool Write(const std::string& hostPath) const;

private:
    struct Node {
        std::string name;
        bool folder = false;
        bool packed = false;
        std::vector<uint8_t> bytes;
        std::vector<Node> children;
    };
    Node& Folder(const std::string& path, std::string* leaf);
    Node root_{"ROOT", true, false, {}, {}};
};

// Little-endian helpers shared by the writers.
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value);

}  // namespace datawriters
