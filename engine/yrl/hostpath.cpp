#include "engine/yrl/hostpath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

std::array<std::string, kYrlDataFolders> DataFolders;
int32_t DataFolderCount = 0;
char DriveLetter = 0;   // upper case; 0 none
std::string DriveFolder;

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b))
            return false;
    return *a == *b;
}

bool IsDir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Present as a name in its folder, a link (even a dangling one) included.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The refusals said, so that a name tried again and again is said once.
std::set<std::string> SaidRefusals;

// A link (or a device, pipe or socket) among the game's files could lead a read or a
// write out of its folders, or never end: it is refused, and said.
void Refuse(const std::string& path, const char* why)
{
    if (SaidRefusals.insert(path).second) {
        std::string shown;
        for (const char c : path)
            shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
        std::fprintf(stderr, "Refused %s: %s; the game reads and writes only plain files inside its folders\n",
                     shown.c_str(), why);
    }
    errno = ELOOP;
}

// The kind of the entry at path, not following a link: 0 none, else its st_mode.
mode_t EntryKind(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The entry of folder whose name equals component ignoring case: the exact spelling
// first, else the first in byte order, so the choice never depends on the disk.
bool FindComponent(const std::string& folder, const std::string& component, std::string& found)
{
    if (Exists(folder + "/" + component)) {
        found = component;
        return true;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* e = ::readdir(dir)) {
        if (SameNoCase(e->d_name, component.c_str()) && (!any || std::strcmp(e->d_name, found.c_str()) < 0)) {
            found = e->d_name;
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

enum class Found { Yes, No, NotFolder, Refused };

Found ResolveIn(const std::string& root, const std::vector<std::string>& parts, YrlResolve kind, std::string& out)
{
    std::string path = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::string found;
        if (FindComponent(path, parts[i], found)) {
            path += "/" + found;
            const mode_t mode = EntryKind(path);
            if (S_ISLNK(mode) || (last && !S_ISDIR(mode) && !S_ISREG(mode))) {
                Refuse(path, S_ISLNK(mode) ? "it is a link" : "it is not a plain file");
                return Found::Refused;
            }
            if (!last && !S_ISDIR(mode))
                return Found::NotFolder;
        } else if (last && kind == YrlResolve::ForCreate) {
            path += "/" + parts[i];
        } else {
            return Found::No;
        }
    }
    const mode_t mode = EntryKind(path);
    if (kind == YrlResolve::Folder && !S_ISDIR(mode))
        return Found::No;
    if (kind == YrlResolve::Existing && S_ISDIR(mode))
        return Found::No;
    out = path;
    return Found::Yes;
}

}  // namespace

int32_t YRL_AddDataFolder(const char* hostPath)
{
    if (!hostPath || DataFolderCount >= kYrlDataFolders)
        return -1;
    char real[PATH_MAX];
    if (!::realpath(hostPath, real) || !IsDir(real))
        return -1;
    DataFolders[static_cast<size_t>(DataFolderCount++)] = real;
    return 0;
}

std::string YRL_DataFolderText()
{
    if (DataFolderCount == 0)
        return "the current folder";
    std::string text;
    for (int32_t i = 0; i < DataFolderCount; ++i)
        text += (i ? ", " : "") + DataFolders[static_cast<size_t>(i)];
    return text;
}

std::string YRL_NameInFolders(const std::string& name)
{
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    for (int32_t i = 0; i < DataFolderCount; ++i) {
        const std::string& f = DataFolders[static_cast<size_t>(i)];
        if (f.size() > 1 && text.size() > f.size() && text.compare(0, f.size(), f) == 0 && text[f.size()] == '/') {
            text.erase(0, f.size());
            break;
        }
    }
    text.erase(0, std::min(text.find_first_not_of('/'), text.size()));
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

void YRL_ClearDataFolders()
{
    for (auto& f : DataFolders)
        f.clear();
    DataFolderCount = 0;
    YRL_SetDriveFolder(0, nullptr);
}

int32_t YRL_SetDriveFolder(char letter, const char* hostPath)
{
    DriveLetter = 0;
    DriveFolder.clear();
    if (!hostPath || !*hostPath)
        return 0;
    char real[PATH_MAX];
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'Z' || !::realpath(hostPath, real) || !IsDir(real))
        return -1;
    DriveLetter = upper;
    DriveFolder = real;
    return 0;
}

bool YRL_ResolveName(const char* name, YrlResolve kind, std::string& hostPath)
{
    errno = ENOENT;
    if (!name || !*name)
        return false;
    std::string text(name);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    std::vector<std::string> roots;
    if (text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
        if (DriveLetter && Lower(text[0]) == Lower(DriveLetter))
            roots.push_back(DriveFolder);
        text.erase(0, 2);
    }

    // With no data folder given, the current directory is the one.
    if (roots.empty())
        for (int32_t i = 0; i < DataFolderCount; ++i)
            roots.push_back(DataFolders[static_cast<size_t>(i)]);
    if (roots.empty()) {
        char real[PATH_MAX];
        roots.emplace_back(::realpath(".", real) ? real : ".");
    }

    // A host path that names a data folder keeps to that folder.
    if (!text.empty() && text[0] == '/') {
        for (const std::string& f : roots) {
            if (f.size() > 1 && text.compare(0, f.size(), f) == 0 &&
                (text.size() == f.size() || text[f.size()] == '/')) {
                const std::string root = f;
                roots.assign(1, root);
                text.erase(0, root.size());
                break;
            }
        }
    }

    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('/', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return false;
        parts.push_back(std::move(part));
    }
    if (parts.empty() && kind != YrlResolve::Folder)
        return false;

    // A folder on the way that is a file says so, as the system would.
    bool notFolder = false;
    for (const std::string& root : roots) {
        const Found found = ResolveIn(root, parts, kind, hostPath);
        if (found == Found::Refused) {
            errno = ELOOP;
            return false;
        }
        if (found == Found::Yes) {
            errno = 0;
            return true;
        }
        notFolder = notFolder || found == Found::NotFolder;
    }
    errno = notFolder ? ENOTDIR : ENOENT;
    return false;
}
