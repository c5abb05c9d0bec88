/*
 * Maps the archive layer's result codes, 0 and below, to fixed texts for reports, with one shared
 * text for codes outside the table.
 */
#include "game/shell/liberror.h"

#include <array>
#include <cstddef>

namespace {

// Codes 0 down to -11, in order.
constexpr std::array<const char*, 12> kLibErrorTexts = {
    "YRL_OK               (Success)",
    "YRL_ERROR            (Generic error)",
    "YRL_INVALIDHANDLE    (No such handle)",
    "YRL_INVALIDFILENAME  (No such file)",
    "YRL_FILEERROR        (No such file)",
    "YRL_INVALIDLIB       (Library has no ID)",
    "YRL_FILENOTFOUND     (File not in lib)",
    "YRL_TOOMANYOPENFILES (no more file handles)",
    "YRL_COMPRESSEDFILE   (Cannot open compressed file for normal reading)",
    "YRL_MEMTOOSMALL      (The memory given for a file read is too small to hold the uncompressed file)",
    "YRL_NULLPOINTER      (We where passed a null pointer)",
    "YRL_ENDOFFILE        (We have reached the end of the file)",
};

}  // namespace

const char* Shell_LibErrorText(int32_t code)
{
    // Keeps the index below inside the table; a further code needs both a new text at the end and
    // a lower limit here.
    if (code > 0 || code < -11)
        return "Unknown YRL error code!!";
    // Negating the code gives the index: -6 picks entry 6, YRL_FILENOTFOUND.
    return kLibErrorTexts[static_cast<size_t>(-code)];
}
