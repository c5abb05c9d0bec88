// Feeds arbitrary bytes to the library reader as a WAD file and looks names up in it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/yrl/yrl.h"
#include "tests/support/fuzzseeds.h"
#include "tools/datawriters/wad_writer.h"

namespace {

// Libraries holding the names looked up, plain and packed, in folders.
fuzz::Seeds Seeds()
{
    datawriters::WadWriter small;
    small.AddFile("A", std::string("first line\r\nsecond\n"));
    small.AddFile("A.B", std::string(300, 'b'), true);
    datawriters::WadWriter deep;
    deep.AddFile("X\\Y", std::string("why"));
    deep.AddFile("A\\B.C", std::vector<uint8_t>(100, 0), true);
    deep.AddFolder("EMPTY");
    return {small.Build(), deep.Build()};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fmemopen may refuse a buffer of no bytes, so an empty input ends here.
    if (size == 0)
        return 0;
    // fmemopen wants a writable pointer and makes no copy: the stream reads from this vector,
    // which has to stay alive and unresized for as long as the stream is in use.
    std::vector<uint8_t> copy(data, data + size);
    std::FILE* stream = ::fmemopen(copy.data(), copy.size(), "rb");
    YRL_Library* lib = YRL_OpenLibraryStream(stream, 0);
    if (!lib)
        return 0;
    std::string own;
    // Lets the input choose a name too: its first bytes, at most 12 and up to the first zero. A
    // leading zero gives an empty name.
    for (size_t i = 0; i < size && i < 12 && data[i]; ++i)
        own.push_back(static_cast<char>(data[i]));
    const char* names[] = {"A", "A.B", "*.*", "?", "*", "X\\Y", ".\\A\\B.C", "A\\\\*.?", own.c_str()};
    for (const char* name : names) {
        YRL_Entry entry;
        YRL_Library* found = nullptr;
        if (!YRL_FindEntry(lib, name, entry, found))
            continue;
        YRL_File* f = YRL_OpenFile(lib, name);
        if (!f)
            continue;
        if (!entry.packed) {
            // The extra byte makes the read ask for one more than YRL_Length gives, and keeps the
            // buffer from being empty when the length is 0.
            std::vector<uint8_t> buf(static_cast<size_t>(YRL_Length(f)) + 1);
            YRL_Read(f, buf.data(), static_cast<int32_t>(buf.size()));
            YRL_Seek(f, 0, 0);
            char line[64];
            while (YRL_GetString(line, sizeof line, f))
                ;
            YRL_Seek(f, -1, 2);
            YRL_GetChar(f);
            YRL_Eof(f);
        }
        YRL_Close(f);
    }
    YRL_CloseLibrary(lib);
    return 0;
}
