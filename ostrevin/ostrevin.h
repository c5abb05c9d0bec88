// The marker applet: a separate small program that marks a running game by keeping a
// resident copy of itself alive. It shares no code with the game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class Ostrevin_Command { None, Out, In, Leave };

// Position of the first occurrence of word in text, by a plain search that restarts one
// character after the previous start on a mismatch.
std::optional<std::size_t> Ostrevin_StrFind(std::string_view text, std::string_view word);

// What a command line asks for: it is lower-cased (A..Z only), then "out" wins over "in",
// which wins over "leave"; the words are found anywhere, even inside other words.
Ostrevin_Command Ostrevin_Choose(std::string_view commandLine);

// File name of the executable that process pid runs, or empty when it cannot be read (gone,
// a zombie, or another user's).
std::string Ostrevin_ExeName(int pid);

// Id of another running process whose executable's file name is name (ignoring case), the
// last one in the process table when there are several, or -1.
int Ostrevin_FindProcess(std::string_view name);

// The program: argv[1..] joined by spaces is the command line. Returns the exit code.
int Ostrevin_Main(int argc, char** argv);
