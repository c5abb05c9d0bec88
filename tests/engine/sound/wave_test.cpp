/*
 * Runs Sound_ParseWave over small RIFF images built in memory and compares each field it reports
 * with a worked-out answer. Cases pairs the images, some intact and others cut short or given
 * false lengths, with the WaveInfo expected from them, and one parameterised test takes them in
 * turn. Offsets count from the start of the image: 12 bytes of RIFF header, 8 + 16 of fmt chunk
 * and 8 of data header put the first sample byte at 44.
 */
#include "engine/sound/wave.h"

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"
#include "tools/datawriters/wav_writer.h"

namespace {

using datawriters::RiffChunk;
using datawriters::RiffImage;
using datawriters::WavFmtBody;

std::vector<uint8_t> Bytes(size_t n, uint8_t v = 0x11)
{
    return std::vector<uint8_t>(n, v);
}

struct WaveCase {
    const char* name;
    std::vector<uint8_t> file;
    WaveInfo expected;
};

// Each use passes an n below the image's size, since resize would fill a longer one up with zeros.
std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n)
{
    v.resize(n);
    return v;
}

std::vector<WaveCase> Cases()
{
    const auto fmt16m = WavFmtBody({16, 1, 22050});
    const auto fmt8s = WavFmtBody({8, 2, 11025});
    std::vector<WaveCase> c;
    c.push_back({"Mono16", RiffImage({{"fmt ", fmt16m}, {"data", Bytes(100)}}), {true, 16, 1, 22050, 0, 44, 100}});
    c.push_back({"Stereo8", RiffImage({{"fmt ", fmt8s}, {"data", Bytes(64)}}), {true, 8, 2, 11025, 0x8000, 44, 64}});
    c.push_back({"Stereo16At44k", RiffImage({{"fmt ", WavFmtBody({16, 2, 44100})}, {"data", Bytes(8)}}),
                 {true, 16, 2, 44100, 0, 44, 8}});
    // Chunks follow each other with no pad byte after an odd length.
    c.push_back({"OddChunkUnpadded", RiffImage({{"fmt ", fmt16m}, {"LIST", Bytes(5)}, {"data", Bytes(10)}}),
                 {true, 16, 1, 22050, 0, 57, 10}});
    c.push_back({"OddDataLength", RiffImage({{"fmt ", fmt16m}, {"data", Bytes(7)}}), {true, 16, 1, 22050, 0, 44, 7}});
    // With the data chunk in front, its bytes start at 12 + 8 = 20, and the fmt chunk behind them
    // must still be read.
    c.push_back({"DataBeforeFmt", RiffImage({{"data", Bytes(4)}, {"fmt ", fmt8s}}), {true, 8, 2, 11025, 0x8000, 20, 4}});
    c.push_back({"NoFmtChunk", RiffImage({{"data", Bytes(4)}}), {true, 0, 0, 0, 0, 20, 4}});
    c.push_back({"NoDataChunk", RiffImage({{"fmt ", fmt16m}}), {true, 16, 1, 22050, 0, 0, 0}});
    // Lengths that reach past the file stop at its end.
    c.push_back({"DataLengthPastEnd", RiffImage({{"fmt ", fmt16m}, {"data", Bytes(10), 0x7FFFFFFF}}),
                 {true, 16, 1, 22050, 0, 44, 10}});
    c.push_back({"TruncatedData", Cut(RiffImage({{"fmt ", fmt16m}, {"data", Bytes(100)}}), 60), {true, 16, 1, 22050, 0, 44, 16}});
    // Added up in 32 bits, 44 + 0xFFFFFFF0 would wrap to 28 and send the walk backwards, so the
    // data chunk behind the junk has to stay unfound.
    c.push_back({"HugeChunkBeforeData", RiffImage({{"fmt ", fmt16m}, {"junk", Bytes(4), 0xFFFFFFF0}, {"data", Bytes(4)}}),
                 {true, 16, 1, 22050, 0, 0, 0}});
    // The cut leaves 26 - 20 = 6 bytes of the fmt body. The channel count is whole, but only two
    // of the rate's four bytes are there, so rate and bits stay 0.
    c.push_back({"TruncatedFmt", Cut(RiffImage({{"fmt ", fmt16m}}), 26), {true, 0, 1, 0, 0, 0, 0}});
    c.push_back({"HeaderOnly", Cut(RiffImage({}), 6), {true, 0, 0, 0, 0, 0, 0}});
    // The RIFF size ends the walk before the file does.
    c.push_back({"RiffSizeEndsWalk", RiffImage({{"fmt ", fmt16m}, {"data", Bytes(4)}}, 28), {true, 16, 1, 22050, 0, 0, 0}});
    c.push_back({"RiffSizePastFile", RiffImage({{"fmt ", fmt16m}, {"data", Bytes(4)}}, 0xFFFFFFFF), {true, 16, 1, 22050, 0, 44, 4}});
    c.push_back({"NotRiff", {'R', 'I', 'F', 'X', 1, 2, 3, 4}, {false, 0, 0, 0, 0, 0, 0}});
    c.push_back({"ShorterThanFourBytes", {'R', 'I', 'F'}, {false, 0, 0, 0, 0, 0, 0}});
    return c;
}

class WaveWalk : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveWalk, FindsFormatAndDataInsideTheFile)
{
    const WaveCase& c = GetParam();
    const WaveInfo w = Sound_ParseWave(c.file);
    EXPECT_EQ(w.riff, c.expected.riff);
    EXPECT_EQ(w.bits, c.expected.bits);
    EXPECT_EQ(w.channels, c.expected.channels);
    EXPECT_EQ(w.rate, c.expected.rate);
    EXPECT_EQ(w.format, c.expected.format);
    EXPECT_EQ(w.dataOffset, c.expected.dataOffset);
    EXPECT_EQ(w.dataLength, c.expected.dataLength);
    EXPECT_LE(static_cast<size_t>(w.dataOffset) + w.dataLength, c.file.size());
}

INSTANTIATE_TEST_SUITE_P(Files, WaveWalk, ::testing::ValuesIn(Cases()), test::CaseName());

}  // namespace
