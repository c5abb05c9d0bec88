#pragma once
// Turns the names the game and its data use (backslashes, drive letters, ".", any
// case) into paths on this machine. Every name resolves inside one of the data
// folders: each component is matched case-insensitively against the real folders, and
// a name with ".." resolves to nothing, like a missing file. A drive letter or a
// leading backslash means the top of a data folder; the drive set with
// YRL_SetDriveFolder means the top of its own folder.

#include <cstdint>
#include <string>

constexpr int32_t kYrlDataFolders = 8;

// Adds a folder (a path on this machine) to the data folders, searched in the order
// added. 0, or -1 when it is not a folder or the table is full. With none added, the
// current directory is the only data folder.
int32_t YRL_AddDataFolder(const char* hostPath);
// Forgets the data folders and the drive folder.
void YRL_ClearDataFolders();
// The data folders in search order, for reports ("the current folder" with none).
std::string YRL_DataFolderText();
// A name as the reports show it, within the data folders: a data folder's own path and
// the leading separators taken off, backslashes between its parts ("workarea\slider.txt"
// for <data folder>/workarea\slider.txt).
std::string YRL_NameInFolders(const std::string& name);
// Names that begin with this drive letter (either case) and a colon resolve inside
// this folder only: the folder that stands for the game's CD. Null or empty forgets
// the drive. 0, or -1 when it is not a folder.
int32_t YRL_SetDriveFolder(char letter, const char* hostPath);

enum class YrlResolve { Existing, ForCreate, Folder };

// The host path of a name, or false (errno ENOENT) when it cannot be resolved inside
// the data folders. ForCreate needs only the folders to exist; the last component
// keeps its spelling when no file of that name exists yet. A link at any part of the
// name, or a last part that is neither a plain file nor a folder, is refused (errno
// ELOOP) and said on standard error: nothing is read or written through it.
bool YRL_ResolveName(const char* name, YrlResolve kind, std::string& hostPath);
