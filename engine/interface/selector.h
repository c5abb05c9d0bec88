#pragma once
// The modal file selector: a small screen of its own on which the player walks the
// folders of the disk, picks a file from a list or types its name, and confirms or
// cancels. Its picture, pointer and interface are the engine's system files.
//
// This machine has a single drive, shown as "C:", whose root is the root folder.
// Names keep the case they have on disk: the folders here tell case apart.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSelectorPathSize = 260;
constexpr int32_t kSelectorDrives = 26;
constexpr int32_t kSelectorDrive = 2;   // 'C', the only drive here
constexpr int32_t kSelectorNameMax = 13;   // typed names: at most 12 characters
constexpr int32_t kSelectorPathMax = 37;   // typed paths: as many as the path box shows

// 0 after OK, -1 after Cancel. `path` (pathSize bytes, at least kSelectorPathSize)
// gives the folder to start in and receives the current folder at the end; `name`
// (nameSize bytes) receives the chosen file name, cut to fit. The process's current
// folder stays where the player left it.
int32_t File_Selector(int32_t x, int32_t y, char* path, int32_t pathSize, char* name, int32_t nameSize);

// ---- the selector's folder work, open to tests

struct SelectorStateRecord {
    std::string name;            // the chosen file name
    std::string path;            // the current folder
    std::string drive;           // the drive string of the path
    int32_t parent = 0;          // the folder has a parent entry
    std::array<int32_t, kSelectorDrives> drives{};   // which drives exist
    std::vector<std::string> folders;   // the folder list, in the order the system gives
    std::vector<std::string> files;     // every other entry
};
extern SelectorStateRecord SelectorState;

// Marks the drives that exist.
void FileSel_FindDrives();
// Makes the current folder the path (with its drive string).
void FileSel_TakeCurrent();
// Enters a path as typed or given ("C:" and backslashes allowed): when its drive
// exists and its folder does, that folder becomes current and the path; otherwise the
// current folder is kept. 0 when the folder was entered, -1 otherwise.
int32_t FileSel_Enter(const char* path);
// Lists the current folder: "." is skipped, ".." only sets the parent flag, plain
// folders go to the folder list and everything else (hidden folders included) to the
// file list.
void FileSel_List();
