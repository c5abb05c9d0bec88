/*
 * Sorts the program's arguments into its own double-dash options and the switches meant for the
 * game, which are joined into one command line. Shell_ReadOptions does no output and opens
 * nothing: it returns a ProgramOptions whose error text, when not empty, tells the caller to
 * refuse the start. The help and version texts are built as strings, and the caller prints them.
 */
#include "game/shell/options.h"

#include <cstring>
#include <string_view>

namespace {

constexpr const char* kVersion = "0.1";

bool IsLibraryFolderSwitch(const char* a)
{
    // Each character is tested before the next is read, so a short argument such as "-" stops at
    // its terminator.
    return (a[0] == '-' || a[0] == '/' || a[0] == '\\') && (a[1] == 'w' || a[1] == 'W') && a[2] == ':';
}

// "--name VALUE" or "--name=VALUE".
bool OptionNamed(const std::string& arg, std::string_view name)
{
    // The character after the name must be '=', so "--database" is not taken for "--data".
    return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// The option's value, taking the next argument for the first form; empty when none.
std::string OptionValue(std::span<const char* const> args, size_t& i, std::string_view name)
{
    // Expects an argument that OptionNamed has accepted, so anything longer than the name has '='
    // next. "--data=maps" gives "maps", and "--data=" gives an empty value, which the caller
    // refuses.
    const std::string arg = args[i];
    if (arg.size() > name.size())
        return arg.substr(name.size() + 1);
    // The next argument is taken whatever it looks like: "--data --headless" makes "--headless"
    // the folder. Stepping i, which is the caller's loop counter, keeps the value from being read
    // again as an argument.
    if (i + 1 < args.size() && args[i + 1])
        return args[++i];
    return {};
}

}  // namespace

// Reads from left to right and returns at the first error, with what was read so far still filled
// in. A repeated --data, --digest, --input or --listen replaces the earlier value, while each
// --join adds an address.
ProgramOptions Shell_ReadOptions(std::span<const char* const> args)
{
    ProgramOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const char* a = args[i];
        if (!a)
            continue;
        const std::string arg = a;
        // The options without a value are compared whole, so "--help=x" is unknown. Reading goes
        // on after --help, and a bad option later in the line still sets error, which main tests
        // before it looks at help.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (OptionNamed(arg, "--data")) {
            options.dataFolder = OptionValue(args, i, "--data");
            if (options.dataFolder.empty()) {
                options.error = "option '--data' needs a folder";
                return options;
            }
        } else if (OptionNamed(arg, "--digest")) {
            options.digestLog = OptionValue(args, i, "--digest");
            if (options.digestLog.empty()) {
                options.error = "option '--digest' needs a file";
                return options;
            }
        } else if (OptionNamed(arg, "--input")) {
            options.inputRoute = OptionValue(args, i, "--input");
            if (options.inputRoute.empty()) {
                options.error = "option '--input' needs a file";
                return options;
            }
            // Scripted input implies the headless backend, even when a display is there and
            // --headless was not given.
            options.headless = true;
        } else if (OptionNamed(arg, "--join")) {
            const std::string address = OptionValue(args, i, "--join");
            // Only an empty value is refused; the form of the address is not looked at here, and
            // the same holds for --listen.
            if (address.empty()) {
                options.error = "option '--join' needs an address";
                return options;
            }
            options.join.push_back(address);
        } else if (OptionNamed(arg, "--listen")) {
            options.listen = OptionValue(args, i, "--listen");
            if (options.listen.empty()) {
                options.error = "option '--listen' needs an address";
                return options;
            }
        } else if (arg.starts_with("-") && !IsLibraryFolderSwitch(a)) {
            options.error = "unknown option '" + arg + "'";
            return options;
        } else {
            // The game splits its command line at blanks, so an argument with a blank
            // in it becomes two.
            if (!options.commandLine.empty())
                options.commandLine += ' ';
            // Arguments keep their order and spelling: "/M16" and "/QH:3" become "/M16 /QH:3".
            options.commandLine += arg;
        }
    }
    return options;
}

// Only the program name is put in; the rest is fixed text. Defaults, mission limits and exit
// statuses are written out by hand here, so a change to one of them in the code needs the same
// change in this text.
std::string Shell_HelpText(const char* program)
{
    // A null or empty name falls back to the standard one, so the usage line has a command to
    // show.
    const std::string name = program && *program ? program : "tavrosk";
    return "Usage: " + name + " [OPTION]... [SWITCH]...\n"
           "A real-time strategy game: a human side against an alien side over map levels.\n"
           "It starts its engine, opens its archive libraries, reads its configuration and\n"
           "runs the game.\n"
           "\n"
           "Options:\n"
           "  --data DIR     use DIR as the game folder (default: the current folder)\n"
           "  --headless     run without a window (the default when no display is set); it\n"
           "                 plays the recording desktop.txt names, and ends at once without one\n"
           "  --digest FILE  write a line a mission frame into FILE: the frame number, a\n"
           "                 64-bit digest of the objects, buildings, effects, shots, routes\n"
           "                 and random generator, and the four table counts\n"
           "  --input FILE   run headless on the scripted input in FILE: keys, pointer moves,\n"
           "                 waits and conditions, a command a line (game/shell/inputroute.h)\n"
           "  --join HOST:PORT  look for a network game at HOST:PORT in the lobby (the\n"
           "                 menu's NETWORK row); may be given more than once; more can\n"
           "                 be typed there (A). Games are only looked for where asked.\n"
           "  --listen HOST:PORT  where a network game created here takes its players\n"
           "                 (default 0.0.0.0:7425; port 0: any free port, shown)\n"
           "  --help, -h     show this help and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Switches (either case):\n"
           "  /M16           low-memory mode: a 14 MB workspace and the low-memory art and\n"
           "                 samples (/M016 is the same)\n"
           "  /QH:n          quick start: play human mission n at once (1 to the number of\n"
           "                 missions desktop.txt's QJ_LEVELS gives, 30 unless it says)\n"
           "  /QA:n          quick start: play alien mission n at once (the same)\n"
           "  /W:DIR         look for the archive libraries in DIR first (also -W:DIR, \\W:DIR)\n"
           "  DEBUG          accepted for compatibility; debug mode comes from desktop.txt\n"
           "\n"
           "Data: everything is read from the game folder. The archive libraries LANG.WAD,\n"
           "QJ_DATA.WAD, QJ_TEXT.WAD, DEV.WAD and FLIC01.WAD to FLIC03.WAD are looked for in\n"
           "the /W: folder, then in the game folder, then in its folder \"cd\", which stands\n"
           "for the game disc (its track02.wav, track03.flac, ... are the CD music). Files are\n"
           "read from the open libraries first, then from the game folder: country.ini\n"
           "(Language= English, French, German, Spanish or Italian) and desktop.txt (the\n"
           "developer configuration). The start-up logs winpath.rec, qjlib.rec and\n"
           "filesopn.txt are written there too.\n"
           "./run.sh generates a complete data folder under build/ and starts the game on it.\n"
           "desktop.txt's line PLAY demo.rec plays the generated set's recorded demo.\n"
           "\n"
           "Exit status: 0 when the game ends normally, 1 after a fatal error, 2 for a\n"
           "refused option or a quick start of a mission the data set does not hold, 3\n"
           "when a run without a window and without --input has no recording to play or\n"
           "comes to what only a player can answer (the menus, a wait for a key).\n";
}

// Ends with its own line break, as main writes it with fputs, which adds none.
std::string Shell_VersionText()
{
    return std::string("tavrosk ") + kVersion + "\n";
}
