// npl-asm SOURCE OUTPUT: assembles a script's text form into a compiled script file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/scriptasm/scriptasm.h"

// Reads the whole source into memory, assembles it and writes the resulting bytes. The output is
// opened only once assembly has succeeded, so a script with errors leaves an existing output file
// as it was.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: npl-asm SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "npl-asm: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const scriptasm::Result r = scriptasm::Assemble(text.str());
    if (!r.ok()) {
        std::fprintf(stderr, "npl-asm: %s: %s\n", argv[1], r.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.cells.data()), static_cast<std::streamsize>(r.cells.size()));
    // A failed open shows up here too, since writing to an unopened stream sets its error state.
    if (!out) {
        std::fprintf(stderr, "npl-asm: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
