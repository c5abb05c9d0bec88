// Writes the game's data set into a folder: the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gendata/dataset.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "Usage: gendata FOLDER\nWrites the game's data set (archive libraries, country.ini, "
                     "desktop.txt, ...) into FOLDER.\n");
        return argc == 2 ? 0 : 2;
    }
    std::string error;
    if (!gendata::BuildDataSet().Write(argv[1], error)) {
        std::fprintf(stderr, "gendata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
