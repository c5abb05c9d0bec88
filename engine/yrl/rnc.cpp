#include "engine/yrl/rnc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

RncState RncUnpackState;

namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int b = 0; b < 8; ++b)
            v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
        table[i] = static_cast<uint16_t>(v);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

inline uint16_t CrcByte(uint16_t crc, uint8_t b)
{
    return static_cast<uint16_t>(kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8));
}

void PutLong(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

void PutWord(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

}  // namespace

void Rnc_InitCrcTable()
{
    // The table is built at compile time; kept as the named start step.
}

uint16_t Rnc_Crc(const uint8_t* data, int32_t length, uint16_t crc)
{
    for (int32_t i = 0; i < length; ++i)
        crc = CrcByte(crc, data[i]);
    return crc;
}

uint32_t Rnc_ReadLong(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// ---------------------------------------------------------------------------------
// Unpacking

namespace {

// One unpack. Codes are decoded with every bound checked near the ends of the input
// and the output, and without the checks while both have room for the longest code.
class RncUnpacker {
public:
    RncUnpacker(const uint8_t* in, const uint8_t* inEnd, uint8_t* out, uint8_t* outEnd)
        : in_(in), inEnd_(inEnd), out_(out), outStart_(out), outEnd_(outEnd)
    {
    }

    int32_t Run()
    {
        Bit<true>();
        Bit<true>();
        while (!bad_ && !done_) {
            if (inEnd_ - in_ >= kInMargin && outEnd_ - out_ >= kOutMargin)
                Code<false>();
            else
                Code<true>();
        }
        return static_cast<int32_t>(out_ - outStart_);
    }

private:
    // The most one code reads (a 72-byte run with its flag bytes) and writes.
    static constexpr std::ptrdiff_t kInMargin = 96;
    static constexpr std::ptrdiff_t kOutMargin = kRncMaxMatch + 16;

    // Flag bits come MSB first; the next flag byte is fetched only when a bit is
    // wanted and the current one is used up, raw bytes from the same pointer.
    template <bool Safe>
    uint32_t Bit()
    {
        if (bits_ == 0) {
            if (Safe && in_ >= inEnd_) {
                bad_ = true;
                return 0;
            }
            flags_ = *in_++;
            bits_ = 8;
        }
        --bits_;
        return (flags_ >> bits_) & 1;
    }

    template <bool Safe>
    uint32_t Byte()
    {
        if (Safe && in_ >= inEnd_) {
            bad_ = true;
            return 0;
        }
        return *in_++;
    }

    template <bool Safe>
    uint32_t Offset()
    {
        uint32_t high = 0;
        if (Bit<Safe>()) {
            high = Bit<Safe>();
            if (Bit<Safe>()) {
                high = ((high << 1) | Bit<Safe>()) | 4;
                if (!Bit<Safe>())
                    high = (high << 1) | Bit<Safe>();
            } else if (high == 0) {
                high = 2 + Bit<Safe>();
            }
        }
        return ((high << 8) | Byte<Safe>()) + 1;
    }

    template <bool Safe>
    void Code()
    {
        if (!Bit<Safe>()) {
            const uint32_t v = Byte<Safe>();
            if (Safe && (bad_ || out_ >= outEnd_)) {
                bad_ = true;
                return;
            }
            *out_++ = static_cast<uint8_t>(v);
            return;
        }
        uint32_t length;
        uint32_t offset;
        if (!Bit<Safe>()) {
            length = 4 + Bit<Safe>();
            if (Bit<Safe>()) {
                length = ((length - 1) << 1) | Bit<Safe>();
                if (length == 9) {
                    uint32_t v = Bit<Safe>() << 3;
                    v |= Bit<Safe>() << 2;
                    v |= Bit<Safe>() << 1;
                    v |= Bit<Safe>();
                    const uint32_t count = (v + 3) * 4;
                    if (Safe && (bad_ || count > static_cast<uint32_t>(inEnd_ - in_) ||
                                 count > static_cast<uint32_t>(outEnd_ - out_))) {
                        bad_ = true;
                        return;
                    }
                    std::memcpy(out_, in_, count);
                    out_ += count;
                    in_ += count;
                    return;
                }
            }
            offset = Offset<Safe>();
        } else if (!Bit<Safe>()) {
            length = 2;
            offset = Byte<Safe>() + 1;
        } else if (!Bit<Safe>()) {
            length = 3;
            offset = Offset<Safe>();
        } else {
            const uint32_t b = Byte<Safe>();
            if (Safe && bad_)
                return;
            if (b == 0) {
                if (!Bit<Safe>())
                    done_ = true;   // the end of the data (or a missing last bit)
                return;
            }
            length = b + 8;
            offset = Offset<Safe>();
        }
        if (bad_ || offset > static_cast<uint32_t>(out_ - outStart_) ||
            (Safe && length > static_cast<uint32_t>(outEnd_ - out_))) {
            bad_ = true;
            return;
        }
        const uint8_t* src = out_ - offset;
        if (offset >= 8 && static_cast<uint32_t>(outEnd_ - out_) >= length + 7) {
            for (uint32_t i = 0; i < length; i += 8)
                std::memcpy(out_ + i, src + i, 8);
        } else if (offset == 1) {
            std::memset(out_, *src, length);
        } else {
            for (uint32_t i = 0; i < length; ++i)
                out_[i] = src[i];
        }
        out_ += length;
    }

    const uint8_t* in_;
    const uint8_t* const inEnd_;
    uint8_t* out_;
    uint8_t* const outStart_;
    uint8_t* const outEnd_;
    uint32_t flags_ = 0;
    int bits_ = 0;
    bool bad_ = false;
    bool done_ = false;
};

}  // namespace

int32_t Rnc_Unpack(const uint8_t* input, int32_t inputSize, uint8_t* output, int32_t outputSize)
{
    RncUnpackState.result = 0;
    if (!input || inputSize < kRncHeaderSize || input[0] != 'R' || input[1] != 'N' || input[2] != 'C' ||
        input[3] != 2)
        return 0;
    const uint32_t unpacked = Rnc_ReadLong(input + 4);
    const uint32_t packed = Rnc_ReadLong(input + 8);
    RncUnpackState.unpackedSize = unpacked;
    RncUnpackState.packedSize = packed;
    // Nothing is written unless the whole unpacked size fits the output.
    if (!output || outputSize < 0 || unpacked > static_cast<uint32_t>(outputSize))
        return 0;
    const uint8_t* in = input + kRncHeaderSize;
    const uint8_t* inEnd = in + std::min<uint32_t>(packed, static_cast<uint32_t>(inputSize - kRncHeaderSize));
    RncUnpacker unpacker(in, inEnd, output, output + unpacked);
    RncUnpackState.result = unpacker.Run();
    return RncUnpackState.result;
}

// ---------------------------------------------------------------------------------
// Packing

namespace {

constexpr int32_t kHashSize = 32768;
constexpr int32_t kMaxTokens = 65534;
constexpr int32_t kQueueSize = 256;

struct RncToken {
    int32_t literals;
    int32_t length;
    int32_t offset;
};

struct RncMatch {
    int32_t length;
    int32_t offset;
};

// The dictionary's tables, kept from call to call by each thread: most packed
// entries are small, and making and filling the tables cost more than packing them.
// Between calls every head slot is -1.
struct RncTables {
    RncTables() : head(kHashSize, -1), prev(kRncWindow), runLen(kRncWindow)
    {
        tokens.reserve(kRncChunkSize / 2 + 2);
    }
    std::vector<int32_t> head, prev, runLen;
    std::vector<RncToken> tokens;
};

// From n on, how far a and b agree, up to limit. Eight bytes a step: extending matches
// is most of the packer's time.
int32_t Agreeing(const uint8_t* a, const uint8_t* b, int32_t n, int32_t limit)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (n + 8 <= limit) {
            uint64_t x, y;
            std::memcpy(&x, a + n, 8);
            std::memcpy(&y, b + n, 8);
            if (x != y)
                return n + std::countr_zero(x ^ y) / 8;
            n += 8;
        }
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// The packer's working state for one call.
class RncPacker {
public:
    RncPacker(const uint8_t* input, int32_t length, uint8_t* output, int32_t outputSize, RncTables& tables)
        : in_(input), len_(length), out_(output), outCap_(outputSize), head_(tables.head), prev_(tables.prev),
          runLen_(tables.runLen), tokens_(tables.tokens)
    {
    }
    RncPacker(const RncPacker&) = delete;
    RncPacker& operator=(const RncPacker&) = delete;
    // Puts back the head slots this input can have set (all of them for a large one).
    ~RncPacker()
    {
        if (len_ >= kHashSize / 4) {
            std::fill(head_.begin(), head_.end(), -1);
            return;
        }
        for (int32_t p = 0; p < len_; ++p)
            head_[static_cast<size_t>(Hash(p))] = -1;
    }

    int32_t Pack(int32_t method);

private:
    // Output
    void PutByte(uint8_t b)
    {
        if (outPos_ >= outCap_) {
            overflow_ = true;
            return;
        }
        out_[outPos_++] = b;
        crcPacked_ = CrcByte(crcPacked_, b);
        ++written_;
    }
    void PutRaw(uint8_t b)
    {
        if (flagBits_ == 0) {
            PutByte(b);
        } else if (queued_ < kQueueSize) {
            queue_[static_cast<size_t>(queued_++)] = b;
        } else {
            overflow_ = true;
        }
    }
    void FlushFlag()
    {
        PutByte(static_cast<uint8_t>(flag_));
        for (int32_t i = 0; i < queued_; ++i)
            PutByte(queue_[static_cast<size_t>(i)]);
        queued_ = 0;
        flag_ = 0;
        flagBits_ = 0;
        maxLead_ = std::max(maxLead_, taken_ - written_);
    }
    void PutBits(uint32_t value, int count)
    {
        while (count-- > 0) {
            flag_ = (flag_ << 1) | ((value >> count) & 1);
            if (++flagBits_ == 8)
                FlushFlag();
        }
    }
    uint8_t TakeInputByte()
    {
        const uint8_t b = in_[taken_++];
        crcUnpacked_ = CrcByte(crcUnpacked_, b);
        return b;
    }
    void PutLiterals(int32_t n);
    void PutOffsetHigh(uint32_t high);
    void PutMatch(int32_t length, int32_t offset);

    // Dictionary
    void InitDictionary();
    int32_t Hash(int32_t p) const
    {
        const int32_t b1 = p + 1 < len_ ? in_[p + 1] : 0;
        return ((in_[p] & 0x7F) << 8) | b1;
    }
    int32_t RunLength(int32_t p);
    void AddToDictionary(int32_t p);
    RncMatch FindMatch(int32_t p);
    RncMatch FindMatchLazy(int32_t p, int32_t chunkEnd);
    int32_t BuildChunkTokens(int32_t start);

    const uint8_t* in_;
    int32_t len_;
    uint8_t* out_;
    int32_t outCap_;
    int32_t outPos_ = 0;
    bool overflow_ = false;
    uint32_t flag_ = 0;
    int flagBits_ = 0;
    std::array<uint8_t, kQueueSize> queue_{};
    int32_t queued_ = 0;
    uint16_t crcPacked_ = 0;
    uint16_t crcUnpacked_ = 0;
    int32_t taken_ = 0;
    int32_t written_ = 0;
    int32_t maxLead_ = 0;

    // Chains run from the newest position to older ones: head_ per hash, prev_ per
    // window slot; both hold positions, so one that has left the window ends a walk.
    std::vector<int32_t>& head_;
    std::vector<int32_t>& prev_;
    std::vector<int32_t>& runLen_;
    int32_t runStart_ = 0, runEnd_ = 0;
    int32_t lastPos_ = -1, lastRun_ = 0, lastChained_ = 0;
    std::vector<RncToken>& tokens_;
};

void RncPacker::PutLiterals(int32_t n)
{
    while (n > 0) {
        if (n <= 11) {
            for (; n > 0; --n) {
                PutBits(0, 1);
                PutRaw(TakeInputByte());
            }
            return;
        }
        for (int32_t k = n % 4; k > 0; --k, --n) {
            PutBits(0, 1);
            PutRaw(TakeInputByte());
        }
        const int32_t run = n <= 68 ? n : 72;
        PutBits(0x17, 5);   // 1 0 1 1 1
        PutBits(static_cast<uint32_t>((run - 12) / 4), 4);
        for (int32_t i = 0; i < run; ++i)
            PutRaw(TakeInputByte());
        n -= run;
    }
}

void RncPacker::PutOffsetHigh(uint32_t high)
{
    if (high == 0)
        PutBits(0, 1);
    else if (high == 1)
        PutBits(0x6, 3);   // 1 1 0
    else if (high < 4)
        PutBits(0x8 | (high - 2), 4);   // 1 0 0 a
    else if (high < 8) {
        const uint32_t a = (high - 4) >> 1, b = (high - 4) & 1;
        PutBits(0x15 | (a << 3) | (b << 1), 5);   // 1 a 1 b 1
    } else {
        const uint32_t v = high - 8, a = (v >> 2) & 1, b = (v >> 1) & 1, c = v & 1;
        PutBits(0x28 | (a << 4) | (b << 2) | c, 6);   // 1 a 1 b 0 c
    }
}

void RncPacker::PutMatch(int32_t length, int32_t offset)
{
    const uint32_t o = static_cast<uint32_t>(offset - 1);
    if (length == 2) {
        PutBits(0x6, 3);   // 1 1 0
        PutRaw(static_cast<uint8_t>(o));
    } else {
        switch (length) {
        case 3: PutBits(0xE, 4); break;    // 1 1 1 0
        case 4: PutBits(0x8, 4); break;    // 1 0 0 0
        case 5: PutBits(0xA, 4); break;    // 1 0 1 0
        case 6: PutBits(0x12, 5); break;   // 1 0 0 1 0
        case 7: PutBits(0x13, 5); break;   // 1 0 0 1 1
        case 8: PutBits(0x16, 5); break;   // 1 0 1 1 0
        default:
            PutBits(0xF, 4);
            PutRaw(static_cast<uint8_t>(length - 8));
            break;
        }
        PutOffsetHigh(o >> 8);
        PutRaw(static_cast<uint8_t>(o));
    }
    for (int32_t i = 0; i < length; ++i)
        TakeInputByte();
}

void RncPacker::InitDictionary()
{
    // head_ comes all -1. Only the window slots of this input's positions are used.
    std::fill_n(prev_.begin(), std::min(len_, kRncWindow), -1);
    runStart_ = runEnd_ = 0;
    lastPos_ = -1;
    lastRun_ = 0;
    lastChained_ = 0;
}

// How many bytes from p on equal in[p], p included, up to the end of the input. The
// run found last is kept so that asking inside it costs nothing.
int32_t RncPacker::RunLength(int32_t p)
{
    if (p >= runStart_ && p < runEnd_)
        return runEnd_ - p;
    int32_t e = p + 1;
    while (e < len_ && in_[e] == in_[p])
        ++e;
    runStart_ = p;
    runEnd_ = e;
    return e - p;
}

// Positions are entered in order. Inside a run only its first position is chained,
// and again one a window later, so that a run longer than the window always has a
// chained position within reach.
void RncPacker::AddToDictionary(int32_t p)
{
    int32_t run;
    if (lastPos_ == p - 1 && lastRun_ > 2 && p - lastChained_ < kRncWindow) {
        run = lastRun_ - 1;   // inside a run: known without looking, and not chained
    } else {
        run = RunLength(p);
        const size_t slot = static_cast<size_t>(p & (kRncWindow - 1));
        const size_t h = static_cast<size_t>(Hash(p));
        runLen_[slot] = run;
        prev_[slot] = head_[h];
        head_[h] = p;
        lastChained_ = p;
    }
    lastPos_ = p;
    lastRun_ = run;
}

// The newest candidates are tried first, so among matches of equal length the
// closest, cheapest to write, is kept and a full-length one ends the walk at once.
RncMatch RncPacker::FindMatch(int32_t p)
{
    const int32_t r0 = RunLength(p);
    const int32_t oldest = p - kRncWindow;
    RncMatch best{0, 0};
    for (int32_t c = head_[static_cast<size_t>(Hash(p))]; c >= 0 && c >= oldest;
         c = prev_[static_cast<size_t>(c & (kRncWindow - 1))]) {
        if (in_[c] != in_[p] || in_[c + 1] != in_[p + 1])
            continue;
        const int32_t d = p - c;
        const int32_t f = runLen_[static_cast<size_t>(c & (kRncWindow - 1))];
        int32_t length;
        int32_t offset;
        if (d < f) {
            length = r0;
            offset = 1;
        } else if (r0 > f) {
            length = f;
            offset = d;
        } else {
            // Line the runs up, then extend past them.
            offset = d - (f - r0);
            length = r0;
            const uint8_t* from = in_ + (p - offset);
            // Only a candidate that also agrees where the best one stopped can beat it.
            if (best.length >= r0 && (p + best.length >= len_ || from[best.length] != in_[p + best.length]))
                continue;
            length = Agreeing(from, in_ + p, length, std::min(kRncMaxMatch, len_ - p));
        }
        length = std::min(length, kRncMaxMatch);
        if (length > best.length)
            best = {length, offset};
        if (best.length == kRncMaxMatch)
            break;
    }
    if (best.length == 2 && best.offset > 256)
        best = {0, 0};
    return best;
}

RncMatch RncPacker::FindMatchLazy(int32_t p, int32_t chunkEnd)
{
    const RncMatch m = FindMatch(p);
    if (m.length >= 2 && chunkEnd - p > 2) {
        const RncMatch next = FindMatch(p + 1);
        if (next.length > m.length)
            return {0, 0};
    }
    return m;
}

// Builds the tokens of the chunk starting at start; returns where it ends (the bytes
// no token covers are looked at again by the next chunk).
int32_t RncPacker::BuildChunkTokens(int32_t start)
{
    const int32_t chunkEnd = std::min(start + kRncChunkSize, len_);
    tokens_.clear();
    int32_t p = start;
    int32_t literals = 0;
    while (p < chunkEnd - 1 && static_cast<int32_t>(tokens_.size()) < kMaxTokens - 1) {
        RncMatch m = FindMatchLazy(p, chunkEnd);
        if (m.length >= 2 && p + m.length > chunkEnd) {
            if (!tokens_.empty())
                break;
            m.length = chunkEnd - p;
            // A 2-byte match carries one offset byte: farther ones cannot be cut to it.
            if (m.length == 2 && m.offset > 256)
                m.length = 0;
        }
        if (m.length < 2) {
            AddToDictionary(p);
            ++literals;
            ++p;
            continue;
        }
        tokens_.push_back({literals, m.length, m.offset});
        for (int32_t i = 0; i < m.length; ++i)
            AddToDictionary(p + i);
        literals = 0;
        p += m.length;
    }
    if (chunkEnd == len_) {
        literals += len_ - p;
        p = len_;
    }
    tokens_.push_back({literals, 0, 0});
    return p;
}

int32_t RncPacker::Pack(int32_t method)
{
    if (outCap_ < kRncHeaderSize)
        return 0;
    out_[0] = 'R';
    out_[1] = 'N';
    out_[2] = 'C';
    out_[3] = static_cast<uint8_t>(method);
    PutLong(out_ + 4, static_cast<uint32_t>(len_));
    outPos_ = kRncHeaderSize;
    PutBits(0, 2);

    int32_t chunks = 0;
    if (method == 2) {
        InitDictionary();
        int32_t pos = 0;
        // Empty input still gets one chunk, so the block ends with its end code.
        do {
            const int32_t end = BuildChunkTokens(pos);
            for (size_t i = 0; i < tokens_.size(); ++i) {
                PutLiterals(tokens_[i].literals);
                if (i + 1 < tokens_.size())
                    PutMatch(tokens_[i].length, tokens_[i].offset);
            }
            pos = end;
            PutBits(0xF, 4);
            PutRaw(0);
            PutBits(pos < len_ ? 1 : 0, 1);
            ++chunks;
            if (overflow_)
                return 0;
        } while (pos < len_);
    }
    if (flagBits_ > 0) {
        flag_ <<= 8 - flagBits_;
        FlushFlag();
    }
    if (overflow_)
        return 0;

    const int32_t packedSize = outPos_ - kRncHeaderSize;
    int32_t leeway = std::max(0, maxLead_ - (len_ - packedSize));
    if (method == 2)
        leeway += 2;
    PutLong(out_ + 8, static_cast<uint32_t>(packedSize));
    PutWord(out_ + 12, crcUnpacked_);
    PutWord(out_ + 14, crcPacked_);
    out_[16] = static_cast<uint8_t>(std::min(leeway, 255));
    out_[17] = static_cast<uint8_t>(std::min(chunks, 255));
    return outPos_;
}

}  // namespace

int32_t RNC_PackBound(int32_t length)
{
    if (length < 0)
        return 0;
    // Nine bits at most per input byte, an end code per chunk, the lead bits and the
    // last flag byte.
    const int64_t chunks = length / kRncChunkSize + 1;
    const int64_t bound = kRncHeaderSize + length + length / 8 + 1 + 2 * chunks + 2 + 8;
    return bound > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bound);
}

int32_t RNC_Pack(const uint8_t* input, uint8_t* output, int32_t length, int32_t method, int32_t outputSize)
{
    if ((!input && length > 0) || !output || length < 0 || (method != 1 && method != 2))
        return 0;
    try {
        thread_local RncTables kept;
        RncPacker packer(input, length, output, outputSize, kept);
        return packer.Pack(method);
    } catch (const std::bad_alloc&) {
        return 0;   // no work tables: nothing written
    }
}
