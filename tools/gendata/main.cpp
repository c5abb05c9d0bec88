// Writes the game's data set into a folder: the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gendata/dataset.h"

// Picks a start mode from the command line, has the data set built for it and written to the
// folder; exits with 0 on success or requested help, 2 on bad usage, 1 when the write fails.
int main(int argc, char** argv)
{
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    const bool menu = argc == 3 && std::strcmp(argv[1], "--menu") == 0;
    const bool alien = argc == 3 && std::strcmp(argv[1], "--alien") == 0;
    // A lone argument other than --help is the folder; with two, the first must be a mode, so
    // modes can't be combined.
    if (help || (argc != 2 && !menu && !alien)) {
        std::fprintf(help ? stdout : stderr,
                     "Usage: gendata [--menu | --alien] FOLDER\nWrites the game's data set (archive libraries, "
                     "country.ini, desktop.txt, ...) into FOLDER.\nThe game starts in mission 1; with --menu it "
                     "starts at the front end's menus, with --alien in mission 1 on the alien side.\n");
        return help ? 0 : 2;
    }
    std::string error;
    const gendata::StartAt start = menu    ? gendata::StartAt::FrontEnd
                                   : alien ? gendata::StartAt::AlienMission
                                           : gendata::StartAt::Mission;
    // The folder comes last in both forms: argv[1] alone, argv[2] after a mode.
    if (!gendata::BuildDataSet(start).Write(argv[argc - 1], error)) {
        std::fprintf(stderr, "gendata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
