/*
 * Collects files and folders in a tree and turns it into one library file. The Add methods walk or
 * create folders through Folder; Build then has EmitTable fill two buffers, one with the entries'
 * bytes and one with the directory, and joins them with a trailer behind. Directory links are
 * offsets within the directory image, while data offsets count from the start of the file. Build
 * leaves the tree unchanged, so more entries can be added and the file built again.
 */
#include "tools/datawriters/wad_writer.h"

#include <cstdio>

#include "engine/yrl/rnc.h"
#include "engine/yrl/yrl.h"

namespace datawriters {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    // Overwrites four bytes that must already exist; the vector is not grown.
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

namespace {

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

WadWriter::Node& WadWriter::Folder(const std::string& path, std::string* leaf)
{
    Node* node = &root_;
    // Upper-casing before the search lets paths that differ only in the case of a to z share
    // folders.
    std::string rest = Upper(path);
    for (;;) {
        const size_t sep = rest.find('\\');
        if (sep == std::string::npos)
            break;
        const std::string part = rest.substr(0, sep);
        rest.erase(0, sep + 1);
        // Leading and doubled backslashes make empty parts, which name no folder.
        if (part.empty())
            continue;
        Node* next = nullptr;
        for (Node& c : node->children)
            if (c.folder && c.name == part)
                next = &c;
        if (!next) {
            node->children.push_back(Node{part, true, false, {}, {}});
            // The pointer is taken after the push, which may move the siblings. For the same
            // reason a returned node must not be kept across later additions.
            next = &node->children.back();
        }
        node = next;
    }
    // What follows the last backslash is the file name; it is empty when the path ends in one.
    if (leaf)
        *leaf = rest;
    return *node;
}

void WadWriter::AddFile(const std::string& path, std::vector<uint8_t> bytes, bool packed)
{
    std::string leaf;
    Node& folder = Folder(path, &leaf);
    // Names are not compared, so adding the same path twice stores two entries.
    folder.children.push_back(Node{leaf, false, packed, std::move(bytes), {}});
}

void WadWriter::AddFile(const std::string& path, const std::string& text, bool packed)
{
    AddFile(path, std::vector<uint8_t>(text.begin(), text.end()), packed);
}

void WadWriter::AddFolder(const std::string& path)
{
    // The added backslash makes the last part a folder too, instead of a leaf.
    Folder(path + "\\", nullptr);
}

namespace {

struct Emitter {
    std::vector<uint8_t> data;    // entries' bytes, from offset 0 of the file
    std::vector<uint8_t> image;   // the directory image
};

// Appends a node's table to the image and returns its offset: a header with the folder's name, the
// records of its children, then the tables of its subfolders.
template <class NodeT>
uint32_t EmitTable(const NodeT& node, Emitter& em)
{
    const uint32_t table = static_cast<uint32_t>(em.image.size());
    // Holds the place of the offset of the first record, known only once the name is written.
    PutU32(em.image, 0);
    PutU32(em.image, static_cast<uint32_t>(node.children.size()));
    em.image.insert(em.image.end(), node.name.begin(), node.name.end());
    em.image.push_back(0);
    SetU32(em.image, table, static_cast<uint32_t>(em.image.size()));

    std::vector<size_t> entries;
    for (const NodeT& c : node.children) {
        entries.push_back(em.image.size());
        uint32_t dataOffset = 0;
        uint32_t stored = kYrlSubdirectory;
        uint32_t full = 0;
        if (!c.folder) {
            dataOffset = static_cast<uint32_t>(em.data.size());
            full = static_cast<uint32_t>(c.bytes.size());
            if (c.packed) {
                // Packed straight onto the end of the data.
                const int32_t bound = RNC_PackBound(static_cast<int32_t>(c.bytes.size()));
                // Room for the worst case is made before the output pointer is taken, because
                // growing may move the buffer. The excess is cut off afterwards, so the next entry
                // starts right behind the packed bytes.
                em.data.resize(em.data.size() + static_cast<size_t>(bound));
                const int32_t n = RNC_Pack(c.bytes.data(), em.data.data() + dataOffset,
                                           static_cast<int32_t>(c.bytes.size()), 2, bound);
                em.data.resize(dataOffset + static_cast<size_t>(n));
            } else {
                em.data.insert(em.data.end(), c.bytes.begin(), c.bytes.end());
            }
            stored = static_cast<uint32_t>(em.data.size() - dataOffset);
        }
        const uint32_t n = static_cast<uint32_t>(c.name.size());
        PutU32(em.image, dataOffset);
        // The record's own size: five words, the size word's fellow name length, a flag byte and
        // the null make 26 with the name's n; a 5-letter name gives 31.
        PutU32(em.image, 26 + n);
        PutU32(em.image, stored);
        PutU32(em.image, full);
        PutU32(em.image, 0);
        em.image.push_back(c.packed ? 1 : 0);
        PutU32(em.image, n);
        em.image.insert(em.image.end(), c.name.begin(), c.name.end());
        em.image.push_back(0);
    }
    // Links each record to the next through the word at 16; the last keeps 0 as the end mark.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        SetU32(em.image, entries[i] + 16, static_cast<uint32_t>(entries[i + 1]));
    // Subfolders come after the full record list, so siblings stay together. A folder's word at
    // 12, the full size for a file, takes the offset of its table.
    for (size_t i = 0; i < node.children.size(); ++i)
        if (node.children[i].folder)
            SetU32(em.image, entries[i] + 12, EmitTable(node.children[i], em));
    return table;
}

}  // namespace

std::vector<uint8_t> WadWriter::Build() const
{
    Emitter em;
    EmitTable(root_, em);
    // Entry data must stay at the front, since the directory's data offsets were counted from 0.
    std::vector<uint8_t> file = std::move(em.data);
    const uint32_t dirOffset = static_cast<uint32_t>(file.size());
    file.insert(file.end(), em.image.begin(), em.image.end());
    PutU32(file, 1);
    PutU32(file, dirOffset);
    PutU32(file, static_cast<uint32_t>(em.image.size()));
    file.insert(file.end(), kYrlMagic, kYrlMagic + sizeof kYrlMagic);
    return file;
}

bool WadWriter::Write(const std::string& hostPath) const
{
    const std::vector<uint8_t> bytes = Build();
    std::FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f)
        return false;
    // A short write or a failed close, which may be flushing the last bytes, gives false.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace datawriters
