#include "platform/pst/ndb.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

namespace pstfile {

namespace {

// The three byte tables of the encodings: encode, mix (the cyclic encoding's middle step, its own
// inverse) and decode.
constexpr std::array<uint8_t, 256> kEncode{
     65,  54,  19,  98, 168,  33, 110, 187, 244,  22, 204,   4, 127, 100, 232,  93,
     30, 242, 203,  42, 116, 197,  94,  53, 210, 149,  71, 158, 150,  45, 154, 136,
     76, 125, 132,  63, 219, 172,  49, 182,  72,  95, 246, 196, 216,  57, 139, 231,
     35,  59,  56, 142, 200, 193, 223,  37, 177,  32, 165,  70,  96,  78, 156, 251,
    170, 211,  86,  81,  69, 124,  85,   0,   7, 201,  43, 157, 133, 155,   9, 160,
    143, 173, 179,  15,  99, 171, 137,  75, 215, 167,  21,  90, 113, 102,  66, 191,
     38,  74, 107, 152, 250, 234, 119,  83, 178, 112,   5,  44, 253,  89,  58, 134,
    126, 206,   6, 235, 130, 120,  87, 199, 141,  67, 175, 180,  28, 212,  91, 205,
    226, 233,  39,  79, 195,   8, 114, 128, 207, 176, 239, 245,  40, 109, 190,  48,
     77,  52, 146, 213,  14,  60,  34,  50, 229, 228, 249, 159, 194, 209,  10, 129,
     18, 225, 238, 145, 131, 118, 227, 151, 230,  97, 138,  23, 121, 164, 183, 220,
    144, 122,  92, 140,   2, 166, 202, 105, 222,  80,  26,  17, 147, 185,  82, 135,
     88, 252, 237,  29,  55,  73,  27, 106, 224,  41,  51, 153, 189, 108, 217, 148,
    243,  64,  84, 111, 240, 198, 115, 184, 214,  62, 101,  24,  68,  31, 221, 103,
     16, 241,  12,  25, 236, 174,   3, 161,  20, 123, 169,  11, 255, 248, 163, 192,
    162,   1, 247,  46, 188,  36, 104, 117,  13, 254, 186,  47, 181, 208, 218,  61,
};
constexpr std::array<uint8_t, 256> kMix{
     20,  83,  15,  86, 179, 200, 122, 156, 235, 101,  72,  23,  22,  21, 159,   2,
    204,  84, 124, 131,   0,  13,  12,  11, 162,  98, 168, 118, 219, 217, 237, 199,
    197, 164, 220, 172, 133, 116, 214, 208, 167, 155, 174, 154, 150, 113, 102, 195,
     99, 153, 184, 221, 115, 146, 142, 132, 125, 165,  94, 209,  93, 147, 177,  87,
     81,  80, 128, 137,  82, 148,  79,  78,  10, 107, 188, 141, 127, 110,  71,  70,
     65,  64,  68,   1,  17, 203,   3,  63, 247, 244, 225, 169, 143,  60,  58, 249,
    251, 240,  25,  48, 130,   9,  46, 201, 157, 160, 134,  73, 238, 111,  77, 109,
    196,  45, 129,  52,  37, 135,  27, 136, 170, 252,   6, 161,  18,  56, 253,  76,
     66, 114, 100,  19,  55,  36, 106, 117, 119,  67, 255, 230, 180,  75,  54,  92,
    228, 216,  53,  61,  69, 185,  44, 236, 183,  49,  43,  41,   7, 104, 163,  14,
    105, 123,  24, 158,  33,  57, 190,  40,  26,  91, 120, 245,  35, 202,  42, 176,
    175,  62, 254,   4, 140, 231, 229, 152,  50, 149, 211, 246,  74, 232, 166, 234,
    233, 243, 213,  47, 112,  32, 242,  31,   5, 103, 173,  85,  16, 206, 205, 227,
     39,  59, 218, 186, 215, 194,  38, 212, 145,  29, 210,  28,  34,  51, 248, 250,
    241,  90, 239, 207, 144, 182, 139, 181, 189, 192, 191,   8, 151,  30, 108, 226,
     97, 224, 198, 193,  89, 171, 187,  88, 222,  95, 223,  96, 121, 126, 178, 138,
};
constexpr std::array<uint8_t, 256> kDecode{
     71, 241, 180, 230,  11, 106, 114,  72, 133,  78, 158, 235, 226, 248, 148,  83,
    224, 187, 160,   2, 232,  90,   9, 171, 219, 227, 186, 198, 124, 195,  16, 221,
     57,   5, 150,  48, 245,  55,  96, 130, 140, 201,  19,  74, 107,  29, 243, 251,
    143,  38, 151, 202, 145,  23,   1, 196,  50,  45, 110,  49, 149, 255, 217,  35,
    209,   0,  94, 121, 220,  68,  59,  26,  40, 197,  97,  87,  32, 144,  61, 131,
    185,  67, 190, 103, 210,  70,  66, 118, 192, 109,  91, 126, 178,  15,  22,  41,
     60, 169,   3,  84,  13, 218,  93, 223, 246, 183, 199,  98, 205, 141,   6, 211,
    105,  92, 134, 214,  20, 247, 165, 102, 117, 172, 177, 233,  69,  33, 112,  12,
    135, 159, 116, 164,  34,  76, 111, 191,  31,  86, 170,  46, 179, 120,  51,  80,
    176, 163, 146, 188, 207,  25,  28, 167,  99, 203,  30,  77,  62,  75,  27, 155,
     79, 231, 240, 238, 173,  58, 181,  89,   4, 234,  64,  85,  37,  81, 229, 122,
    137,  56, 104,  82, 123, 252,  39, 174, 215, 189, 250,   7, 244, 204, 142,  95,
    239,  53, 156, 132,  43,  21, 213, 119,  52,  73, 182,  18,  10, 127, 113, 136,
    253, 157,  24,  65, 125, 147, 216,  88,  44, 206, 254,  36, 175, 222, 184,  54,
    200, 161, 128, 166, 153, 152, 168,  47,  14, 129, 101, 115, 228, 194, 162, 138,
    212, 225,  17, 208,   8, 139,  42, 242, 237, 154, 100,  63, 193, 108, 249, 236,
};

constexpr uint8_t kPageTypeBbt = 0x80;
constexpr uint8_t kPageTypeNbt = 0x81;
constexpr uint8_t kBlockTypeData = 0x01;
constexpr uint8_t kBlockTypeSubnodes = 0x02;
constexpr uint64_t kInternalBit = 0x2;
// Deeper trees than these hold more entries than any file can.
constexpr int kMaxTreeDepth = 12;
constexpr size_t kCacheSlots = 4096;
constexpr size_t kWindow = 64 * 1024;
// Inflated data of one block never exceeds this (4 KiB-page files keep the size in 16 bits).
constexpr size_t kMaxInflated = 65536;
// What inflating costs the pass, against the room a block takes: a healthy store of very
// compressible blocks (128 times at most) costs 16 times its size, a crafted one 8 bytes of
// inflating per byte it is charged.
constexpr size_t kInflatedPerRoom = 8;
// Fuzzing builds pass over checksums so that changed bytes reach the checks behind them.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool kVerifyChecksums = false;
#else
constexpr bool kVerifyChecksums = true;
#endif

std::string Hex(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

// Layout of one format's structures.
struct Layout {
    size_t pageSize, entryArea;  // B-tree page and the room for its entries
    size_t countAt, maxAt, sizeAt, levelAt, typeAt, crcAt, bidAt; // page trailer fields
    bool wideCount;              // 4 KiB pages count entries in 16 bits
    size_t keySize;              // NID/BID size in pages and blocks (4 or 8)
    size_t branchEntry, bbtEntry, nbtEntry;
    size_t blockTrailer, blockAlign;
    size_t maxBlockData;
};

constexpr Layout kAnsi{512, 496, 496, 497, 498, 499, 500, 508, 504, false, 4, 12, 12, 16, 12, 64, 8180};
constexpr Layout kUnicode{512, 488, 488, 489, 490, 491, 496, 500, 504, false, 8, 24, 24, 32, 16, 64, 8176};
constexpr Layout kUnicode4k{4096, 4056, 4056, 4058, 4060, 4061, 4072, 4076, 4080, true, 8, 24, 24, 32, 24, 512, 65512};

const Layout& LayoutOf(Format format)
{
    switch (format) {
    case Format::Ansi: return kAnsi;
    case Format::Unicode4k: return kUnicode4k;
    default: return kUnicode;
    }
}

uint64_t Key(const uint8_t* p, size_t size) { return size == 4 ? Le32(p) : Le64(p); }

// The room a block of that stored size takes in the file, trailer and alignment included.
size_t RoomOf(const Layout& l, size_t stored) { return (stored + l.blockTrailer + l.blockAlign - 1) / l.blockAlign * l.blockAlign; }

// A failed block's cause is kept with these in place of its ID, and of its size and offset.
constexpr char kBlockMark = '\x01';
constexpr char kPlaceMark = '\x02';
constexpr uint64_t kNoBlock = 1; // keys are even
constexpr uint32_t kLowBit = 0x80000000u;
size_t SlotOf(uint64_t key, size_t slots) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1); }

// Puts mark in place of part where it stands whole in text (not followed by more of an ID).
bool Mark(std::string& text, const std::string& part, size_t lead, char mark)
{
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        const size_t end = at + part.size();
        if (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
            continue;
        text.replace(at + lead, part.size() - lead, 1, mark);
        return true;
    }
    return false;
}

// Whether a page's entries are laid out as its tree and level say.
bool EntriesFit(const Layout& l, bool nodeTree, int level, size_t entrySize, size_t count)
{
    const size_t wantSize = level > 0 ? l.branchEntry : nodeTree ? l.nbtEntry : l.bbtEntry;
    return entrySize == wantSize && count * entrySize <= l.entryArea;
}

NodeEntry NodeAt(const Layout& l, const uint8_t* e)
{
    NodeEntry n;
    n.nid = static_cast<uint32_t>(Key(e, l.keySize));
    n.dataBid = Key(e + l.keySize, l.keySize);
    n.subBid = Key(e + 2 * l.keySize, l.keySize);
    n.parent = Le32(e + 3 * l.keySize);
    return n;
}

} // namespace

uint32_t Crc(const uint8_t* data, size_t size)
{
    // zlib's CRC-32 inverts its register before and after; ours does neither.
    uint32_t crc = 0;
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = ~static_cast<uint32_t>(crc32(~crc & 0xFFFFFFFFul, data, chunk));
        data += chunk;
        size -= chunk;
    }
    return crc;
}

void Decode(Encoding encoding, uint64_t key, uint8_t* data, size_t size)
{
    if (encoding == Encoding::Permute) {
        for (size_t i = 0; i < size; ++i)
            data[i] = kDecode[data[i]];
    } else if (encoding == Encoding::Cyclic) {
        const uint32_t k = static_cast<uint32_t>(key);
        uint16_t w = static_cast<uint16_t>(k ^ (k >> 16));
        for (size_t i = 0; i < size; ++i, ++w) {
            uint8_t b = data[i];
            b = kEncode[static_cast<uint8_t>(b + w)];
            b = kMix[static_cast<uint8_t>(b + (w >> 8))];
            b = kDecode[static_cast<uint8_t>(b - (w >> 8))];
            data[i] = static_cast<uint8_t>(b - w);
        }
    }
}

NodeDatabase::NodeDatabase(const std::string& path) : m_path(path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        throw FormatError("cannot open '" + path + "': " + std::strerror(errno));
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        throw FormatError("'" + path + "' is not a regular file");
    }
    m_fileSize = static_cast<uint64_t>(st.st_size);
    try {
        ParseHeader();
    } catch (...) {
        ::close(m_fd);
        throw;
    }
    m_budget = Budget::For(m_fileSize);
    m_cache.reset(new uint8_t[kCacheSlots * m_pageSize]);
    m_cacheTags.assign(kCacheSlots, ~uint64_t{0});
    m_cacheSuspect.assign(kCacheSlots, 0);
}

NodeDatabase::~NodeDatabase()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void NodeDatabase::ReadAt(uint64_t offset, uint8_t* into, size_t size)
{
    if (offset > m_fileSize || size > m_fileSize - offset)
        throw FormatError(m_path, std::to_string(size) + " bytes at offset " + Hex(offset) +
                          " lie beyond the end of the file" + CutShort(", which is cut short"));
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw FormatError("cannot read '" + m_path + "' at offset " + Hex(offset + done) + ": " +
                              (n < 0 ? std::strerror(errno) : "the file ended"));
        done += static_cast<size_t>(n);
    }
}

// Blocks of one message or table lie close together: one read brings in their neighbours too.
const uint8_t* NodeDatabase::ReadNear(Window* windows, size_t count, uint64_t offset, size_t size)
{
    Window* oldest = windows;
    for (size_t i = 0; i < count; ++i) {
        Window& w = windows[i];
        if (offset >= w.start && offset - w.start + size <= w.data.size()) {
            w.used = ++m_reads;
            return w.data.data() + (offset - w.start);
        }
        if (w.used < oldest->used)
            oldest = &w;
    }
    if (size > kWindow / 2) {
        m_scratch.resize(size);
        ReadAt(offset, m_scratch.data(), size);
        return m_scratch.data();
    }
    if (offset > m_fileSize || size > m_fileSize - offset)
        ReadAt(offset, nullptr, size); // throws: beyond the end of the file
    Window& window = *oldest;
    const uint64_t start = offset / 4096 * 4096;
    window.data.resize(static_cast<size_t>(std::min<uint64_t>(kWindow, m_fileSize - start)));
    window.start = ~uint64_t{0};
    ReadAt(start, window.data.data(), window.data.size());
    window.start = start;
    window.used = ++m_reads;
    return window.data.data() + (offset - start);
}

std::string NodeDatabase::CutShort(const std::string& lead) const
{
    if (m_writtenSize <= m_fileSize)
        return std::string();
    return lead + ": it ends at byte " + std::to_string(m_fileSize) + " but its header says it holds " +
           std::to_string(m_writtenSize) + " bytes";
}

void NodeDatabase::ParseHeader()
{
    uint8_t h[564] = {};
    const std::string notStore = "'" + m_path + "' is not a PST or OST file";
    if (m_fileSize < 512)
        throw FormatError(notStore + " (too short for a header)");
    ReadAt(0, h, std::min<uint64_t>(sizeof h, m_fileSize));
    if (std::memcmp(h, "!BDN", 4) != 0)
        throw FormatError(notStore);
    const uint16_t client = Le16(h + 8);
    if (client != 0x4D53 && client != 0x4F53 && client != 0x4241)
        throw FormatError(notStore + " (unknown content type)");
    const uint16_t version = Le16(h + 10);
    const std::string damaged = "the header is damaged";
    auto fail = [&](const std::string& why) { throw FormatError(m_path, damaged + " (" + why + ")"); };
    if (version == 14 || version == 15) {
        m_format = Format::Ansi;
        if (kVerifyChecksums && Crc(h + 8, 471) != Le32(h + 4))
            fail("checksum mismatch");
        m_nbtBid = Le32(h + 184);
        m_nbtOffset = Le32(h + 188);
        m_bbtBid = Le32(h + 192);
        m_bbtOffset = Le32(h + 196);
        m_encoding = static_cast<Encoding>(h[461]);
        if (h[460] != 0x80)
            fail("no sentinel");
    } else if (version >= 21 && version <= 36) {
        m_format = version == 36 ? Format::Unicode4k : Format::Unicode;
        if (m_fileSize < sizeof h)
            fail("too short");
        if (kVerifyChecksums && Crc(h + 8, 516) != Le32(h + 524))
            fail("checksum mismatch");
        m_nbtBid = Le64(h + 216);
        m_nbtOffset = Le64(h + 224);
        m_bbtBid = Le64(h + 232);
        m_bbtOffset = Le64(h + 240);
        m_encoding = static_cast<Encoding>(h[513]);
        if (h[512] != 0x80)
            fail("no sentinel");
    } else {
        throw FormatError(notStore + " (unsupported version " + std::to_string(version) + ")");
    }
    if (m_encoding != Encoding::None && m_encoding != Encoding::Permute && m_encoding != Encoding::Cyclic)
        fail("unknown encoding " + std::to_string(static_cast<int>(m_encoding)));
    m_pageSize = LayoutOf(m_format).pageSize;
    // The size the file had when it was written: a copy cut short loses its B-tree roots first.
    m_writtenSize = m_format == Format::Ansi ? Le32(h + 168) : Le64(h + 184);
    for (uint64_t offset : {m_nbtOffset, m_bbtOffset}) {
        if (offset % 512 != 0 || offset > m_fileSize || m_pageSize > m_fileSize - offset) {
            if (m_writtenSize > m_fileSize)
                throw FormatError(m_path, CutShort("the file is cut short"));
            fail("a B-tree root lies outside the file");
        }
    }
}

// One B-tree page, checked: its type, its entry count and size, and the block ID it was reached by.
// suspect tells whether it fails its checksum.
const uint8_t* NodeDatabase::ReadPage(uint64_t offset, uint64_t bid, uint8_t type, bool& suspect)
{
    const Layout& l = LayoutOf(m_format);
    const size_t slot = (offset / m_pageSize) % kCacheSlots;
    uint8_t* page = m_cache.get() + slot * m_pageSize;
    if (m_cacheTags[slot] == offset) {
        suspect = m_cacheSuspect[slot] != 0;
        return page;
    }
    m_cacheTags[slot] = ~uint64_t{0};
    if (offset % 512 != 0)
        throw FormatError(m_path, "a B-tree page at " + Hex(offset) + " is not aligned");
    ReadAt(offset, page, m_pageSize); // pages of the two trees interleave: no window
    auto where = [&] { return std::string("the B-tree page at ") + Hex(offset); };
    if (page[l.typeAt] != type || page[l.typeAt + 1] != type)
        throw FormatError(m_path, where() + " has the wrong type");
    const uint64_t trailerBid = l.keySize == 4 ? Le32(page + l.bidAt) : Le64(page + l.bidAt);
    if (trailerBid != bid)
        throw FormatError(m_path, where() + " belongs to another page");
    // A page failing its checksum is still read when its type, trailer and layout hold (the
    // changed byte is often in the unused room after the entries), as libpff reads it; but what
    // is read through it is not taken as sound: callers see it in SuspectReads.
    suspect = kVerifyChecksums && Crc(page, l.typeAt) != Le32(page + l.crcAt);
    m_cacheSuspect[slot] = suspect ? 1 : 0;
    m_cacheTags[slot] = offset;
    return page;
}

// Every search through a page failing its checksum (every block read when it is the block
// index's root) notes it: the text is made only when asked for.
void NodeDatabase::NoteSuspect(uint64_t offset)
{
    ++m_suspectReads;
    m_suspectPage = offset;
}

std::string NodeDatabase::SuspectPage() const
{
    return m_suspectReads == 0 ? std::string() : "the B-tree page at " + Hex(m_suspectPage) + " fails its checksum";
}

void NodeDatabase::CreditInflated(uint64_t offset, uint64_t bytes)
{
    if (m_inflatedBlocks.empty())
        m_inflatedBlocks.resize(static_cast<size_t>(m_fileSize / 512 + 1));
    const size_t bit = static_cast<size_t>(offset / 512);
    if (bit >= m_inflatedBlocks.size() || m_inflatedBlocks[bit])
        return;
    m_inflatedBlocks[bit] = true;
    // As far as a pass may inflate by the bytes meter's measure: kInflatedPerRoom times the file.
    m_inflated = std::min(m_inflated + bytes, (kInflatedPerRoom - 1) * m_fileSize);
    if (!m_budgetSet)
        m_budget = Budget::For(m_fileSize, m_inflated);
}

Budget Budget::For(uint64_t fileSize, uint64_t inflated)
{
    // What a pass over the legal extremes needs (bench/pass_cost --shapes: chains to the path
    // limit with names of 1 and 255 characters, 1,000 folders below the deepest, a binary tree of
    // 255-character names, headers inflating as far as a block may; every form), per byte of file:
    // 10.5 bytes (1.7 without the inflating headers), 0.35 objects per 64 bytes (stores of
    // 1,000,000 mails 0.72), 0.20 characters of names and 24.2 of paths. A path is at most 32,767
    // characters and a folder takes 1,250 bytes of our writer's ANSI files: however many siblings
    // sit at the limit, 26 per byte. The factors leave twice to five times that, for writers whose
    // folders take less room; what a crafted file shares (a block, a subnode tree, a name) is
    // charged at every naming and runs into them.
    // Objects and names count what the file holds, and a compressed block holds what it inflates
    // to: a compressed store of long names or large property contexts holds more of them per byte
    // than any plain one (pass_cost --shapes: 100 folders of 10,000-character names 1.13
    // characters of names per byte, 100 mails of 30,000 properties 34.5 objects per 64 bytes;
    // against the file and what its blocks inflate to, 0.22 and 7.9). So both count the bytes
    // compressed blocks inflate to beyond their room as bytes of the file, each block once
    // (however often it is read), and at most kInflatedPerRoom - 1 times the file, as far as the
    // bytes meter lets a pass inflate: what a crafted file shares is still charged at every
    // naming, and only its one copy allowed for.
    // Bytes and paths keep to the file: the bytes meter allows for inflating itself, and a path
    // is what callers build and keep, not what the file holds.
    constexpr uint64_t kBytesPerByte = 32;
    constexpr uint64_t kObjectsPer64Bytes = 32;
    constexpr uint64_t kNamesPerByte = 1;
    constexpr uint64_t kPathsPerByte = 64;
    // For files smaller than any a mail program writes (265 KB when empty).
    constexpr uint64_t kBytesBase = 1ull << 20;
    constexpr uint64_t kObjectsBase = 64ull << 10;
    constexpr uint64_t kNamesBase = 64ull << 10;
    constexpr uint64_t kPathsBase = 1ull << 20;
    Budget b;
    b.bytes = kBytesBase + kBytesPerByte * fileSize;
    b.objects = kObjectsBase + kObjectsPer64Bytes * ((fileSize + inflated) / 64);
    b.names = kNamesBase + kNamesPerByte * (fileSize + inflated);
    b.paths = kPathsBase + kPathsPerByte * fileSize;
    return b;
}

void NodeDatabase::OverBudget() const { throw FormatError(m_path, kOverBudget); }

void NodeDatabase::CheckBudget() const
{
    if (m_work.bytes > m_budget.bytes || m_work.objects > m_budget.objects || m_work.names > m_budget.names ||
        m_work.paths > m_budget.paths)
        OverBudget();
}

void NodeDatabase::Spend(uint64_t& spent, uint64_t allowed, uint64_t n)
{
    CheckBudget();
    if (n > allowed - spent) {
        // Spent: every later read of this pass fails too, not only the larger ones.
        spent = allowed + 1;
        OverBudget();
    }
    spent += n;
}

// Walks down from the root to the leaf that may hold key and calls visit(leafEntry) for the entry
// with that key. Entries compare by their first key field.
template <class Visit>
bool NodeDatabase::Search(bool nodeTree, uint64_t key, Visit visit)
{
    const Layout& l = LayoutOf(m_format);
    const uint8_t type = nodeTree ? kPageTypeNbt : kPageTypeBbt;
    uint64_t offset = nodeTree ? m_nbtOffset : m_bbtOffset;
    uint64_t bid = nodeTree ? m_nbtBid : m_bbtBid;
    int expectLevel = -1;
    // Whatever the search finds (or misses) through a suspect page is suspect.
    std::optional<uint64_t> suspectAt;
    auto done = [&](bool found) {
        if (suspectAt)
            NoteSuspect(*suspectAt);
        return found;
    };
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        bool suspect = false;
        const uint8_t* page = ReadPage(offset, bid, type, suspect);
        if (suspect)
            suspectAt = offset;
        const size_t count = l.wideCount ? Le16(page + l.countAt) : page[l.countAt];
        const size_t entrySize = page[l.sizeAt];
        const int level = page[l.levelAt];
        auto where = [&] { return std::string("the B-tree page at ") + Hex(offset); };
        if (expectLevel >= 0 && level != expectLevel)
            throw FormatError(m_path, where() + " is at the wrong level");
        if (!EntriesFit(l, nodeTree, level, entrySize, count))
            throw FormatError(m_path, where() + " has a bad entry layout");
        // Last entry whose key is not above the key sought.
        size_t lo = 0, hi = count;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            uint64_t k = Key(page + mid * entrySize, l.keySize);
            if (!nodeTree)
                k &= ~uint64_t{1};
            if (k <= key)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == 0)
            return done(false);
        const uint8_t* entry = page + (lo - 1) * entrySize;
        if (level == 0) {
            uint64_t k = Key(entry, l.keySize);
            if (!nodeTree)
                k &= ~uint64_t{1};
            if (k != key)
                return done(false);
            visit(entry);
            return done(true);
        }
        bid = Key(entry + l.keySize, l.keySize);
        offset = Key(entry + 2 * l.keySize, l.keySize);
        expectLevel = level - 1;
    }
    throw FormatError(m_path, "a B-tree is deeper than a store holds");
}

std::optional<NodeEntry> NodeDatabase::FindNode(uint32_t nid)
{
    const Layout& l = LayoutOf(m_format);
    std::optional<NodeEntry> found;
    Search(true, nid, [&](const uint8_t* e) { found = NodeAt(l, e); });
    return found;
}

std::optional<BlockInfo> NodeDatabase::FindBlock(uint64_t bid)
{
    const Layout& l = LayoutOf(m_format);
    std::optional<BlockInfo> found;
    Search(false, bid & ~uint64_t{1}, [&](const uint8_t* e) {
        BlockInfo b;
        b.bid = Key(e, l.keySize);
        b.offset = Key(e + l.keySize, l.keySize);
        b.size = Le16(e + 2 * l.keySize);
        found = b;
    });
    return found;
}

Bytes NodeDatabase::ReadBlock(uint64_t bid)
{
    const uint64_t key = bid & ~uint64_t{1};
    if (const std::optional<uint32_t> cause = FailedBefore(key))
        FailAgain(key, *cause);
    const Layout& l = LayoutOf(m_format);
    // Paid for when looked up, whatever the lookup finds: the room it takes in the file (a missing
    // block, or one the block index cannot be searched for, the least a block takes).
    const size_t least = RoomOf(l, 0);
    CountBytes(least);
    const std::optional<BlockInfo> info = FindBlock(bid);
    const size_t room = RoomOf(l, info ? info->size : 0);
    CountBytes(room - least);
    try {
        return ReadCheckedBlock(bid, info, room);
    } catch (const FormatError& e) {
        RememberFailure(bid, e, info, room);
        throw;
    }
}

std::optional<uint32_t> NodeDatabase::FailedBefore(uint64_t key) const
{
    if (m_failedCount == 0)
        return std::nullopt;
    for (size_t slot = SlotOf(key, m_failedKeys.size());; slot = (slot + 1) & (m_failedKeys.size() - 1)) {
        if (m_failedKeys[slot] == key)
            return m_failedOf[slot];
        if (m_failedKeys[slot] == kNoBlock)
            return std::nullopt;
    }
}

void NodeDatabase::RememberFailure(uint64_t bid, const FormatError& error, const std::optional<BlockInfo>& info, size_t room)
{
    const uint64_t key = bid & ~uint64_t{1};
    // A read of the file that failed is named whole (with the file): kept as it is.
    const bool ofFile = error.Cause() == error.what();
    std::string text = error.Cause();
    bool placed = false;
    if (!ofFile) {
        Mark(text, "block " + Hex(bid), 6, kBlockMark);
        placed = info && Mark(text, std::to_string(room) + " bytes at offset " + Hex(info->offset), 0, kPlaceMark);
    }
    const auto [known, added] = m_failedCauseIndex.emplace(std::string(1, ofFile ? 'f' : 'c') + text,
                                                           static_cast<uint32_t>(m_failedCauses.size()));
    if (added) {
        if (m_failedCauses.size() >= kLowBit) {
            m_failedCauseIndex.erase(known);
            return;
        }
        m_failedCauses.push_back({std::move(text), ofFile});
    }
    // Filled up to four fifths: a search that misses (every read of a store with failed blocks)
    // stays within a dozen slots, and the table within 15 bytes a block.
    if ((m_failedCount + 1) * 5 > m_failedKeys.size() * 4) {
        std::vector<uint64_t> keys(std::max<size_t>(64, m_failedKeys.size() * 2), kNoBlock);
        std::vector<uint32_t> of(keys.size());
        for (size_t i = 0; i < m_failedKeys.size(); ++i) {
            if (m_failedKeys[i] == kNoBlock)
                continue;
            size_t slot = SlotOf(m_failedKeys[i], keys.size());
            while (keys[slot] != kNoBlock)
                slot = (slot + 1) & (keys.size() - 1);
            keys[slot] = m_failedKeys[i];
            of[slot] = m_failedOf[i];
        }
        m_failedKeys.swap(keys);
        m_failedOf.swap(of);
    }
    size_t slot = SlotOf(key, m_failedKeys.size());
    while (m_failedKeys[slot] != kNoBlock && m_failedKeys[slot] != key)
        slot = (slot + 1) & (m_failedKeys.size() - 1);
    if (m_failedKeys[slot] == kNoBlock)
        ++m_failedCount;
    m_failedKeys[slot] = key;
    m_failedOf[slot] = known->second | ((bid & 1) != 0 ? kLowBit : 0);
    if (placed)
        m_failedPlaces[key] = {info->offset, info->size};
}

// The error the block failed with first, worded again.
void NodeDatabase::FailAgain(uint64_t key, uint32_t cause) const
{
    const FailedCause& failed = m_failedCauses.at(cause & ~kLowBit);
    if (failed.ofFile)
        throw FormatError(failed.text);
    std::string text;
    for (const char c : failed.text) {
        if (c == kBlockMark) {
            text += Hex(key | ((cause & kLowBit) != 0 ? 1 : 0));
        } else if (c == kPlaceMark) {
            const auto& [offset, stored] = m_failedPlaces.at(key);
            text += std::to_string(RoomOf(LayoutOf(m_format), stored)) + " bytes at offset " + Hex(offset);
        } else {
            text += c;
        }
    }
    throw FormatError(m_path, text);
}

Bytes NodeDatabase::ReadCheckedBlock(uint64_t bid, const std::optional<BlockInfo>& info, size_t room)
{
    const Layout& l = LayoutOf(m_format);
    auto where = [&] { return std::string("block ") + Hex(bid); };
    if (!info)
        throw FormatError(m_path, where() + " is missing");
    const size_t stored = info->size;
    if (stored > l.maxBlockData)
        throw FormatError(m_path, where() + " is larger than a block can be");
    const uint8_t* block = ReadNear(m_windows, std::size(m_windows), info->offset, room);
    const uint8_t* trailer = block + room - l.blockTrailer;
    const uint16_t trailerSize = Le16(trailer);
    uint64_t trailerBid;
    uint32_t crc;
    if (m_format == Format::Ansi) {
        trailerBid = Le32(trailer + 4);
        crc = Le32(trailer + 8);
    } else {
        crc = Le32(trailer + 4);
        trailerBid = Le64(trailer + 8);
    }
    if (trailerSize != stored || (trailerBid & ~uint64_t{1}) != (bid & ~uint64_t{1}))
        throw FormatError(m_path, where() + " does not match its trailer");
    if (kVerifyChecksums && Crc(block, stored) != crc)
        throw FormatError(m_path, where() + " fails its checksum");
    const bool external = (bid & kInternalBit) == 0;
    const size_t inflated = m_format == Format::Unicode4k ? Le16(trailer + 18) : 0;
    Bytes data(block, block + stored);
    if (m_format == Format::Unicode4k) {
        if (inflated > stored) {
            // Inflating costs more than the room the block takes where it inflates more than
            // kInflatedPerRoom times (the format lets a block inflate 128 times its room).
            if (inflated / kInflatedPerRoom > room)
                CountBytes(inflated / kInflatedPerRoom - room);
            Bytes out(std::min(inflated, kMaxInflated));
            z_stream z{};
            // zlib-wrapped when the stream starts with a zlib header, raw deflate otherwise.
            const bool wrapped = data.size() >= 2 && (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
            if (inflateInit2(&z, wrapped ? 15 : -15) != Z_OK)
                throw FormatError(m_path, where() + ": cannot start inflating");
            z.next_in = data.data();
            z.avail_in = static_cast<uInt>(data.size());
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_FINISH);
            const size_t produced = out.size() - z.avail_out;
            inflateEnd(&z);
            if (rc != Z_STREAM_END || produced != inflated)
                throw FormatError(m_path, where() + " does not inflate to its size");
            out.resize(produced);
            if (produced > room)
                CreditInflated(info->offset, produced - room);
            // Inflated first, then decoded, as the reference reader does.
            if (external)
                Decode(m_encoding, bid, out.data(), out.size());
            return out;
        }
    }
    if (external)
        Decode(m_encoding, bid, data.data(), data.size());
    return data;
}

DataTree::DataTree(NodeDatabase& ndb, uint64_t bid) : m_ndb(ndb)
{
    if (bid == 0)
        return;
    if ((bid & kInternalBit) == 0) {
        m_leaves.push_back(bid);
        return;
    }
    const size_t keySize = ndb.GetFormat() == Format::Ansi ? 4 : 8;
    // Every block takes 64 bytes of the file at least.
    const uint64_t maxLeaves = ndb.FileSize() / 64;
    // A block named twice would be read, and what it holds repeated, as often as the tree names it.
    auto refuseRepeats = [&](std::vector<uint64_t> ids) {
        for (uint64_t& id : ids)
            id &= ~uint64_t{1};
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
            throw FormatError(ndb.Path(), "data tree " + Hex(bid) + " names one block twice");
    };
    auto level = [&](uint64_t id, const Bytes& b, int want, auto&& self) -> void {
        auto where = [&] { return std::string("data tree block ") + Hex(id); };
        if (b.size() < 8 || b[0] != kBlockTypeData || b[1] != want)
            throw FormatError(ndb.Path(), where() + " is not what its parent says");
        const size_t count = Le16(b.data() + 2);
        if (8 + count * keySize > b.size())
            throw FormatError(ndb.Path(), where() + " holds more entries than fit");
        if (want == 2) {
            // Index blocks are checked for repeats before any is read.
            std::vector<uint64_t> children;
            for (size_t i = 0; i < count; ++i) {
                const uint64_t child = Key(b.data() + 8 + i * keySize, keySize);
                if ((child & kInternalBit) == 0)
                    throw FormatError(ndb.Path(), where() + " points at a data block where an index belongs");
                children.push_back(child);
            }
            refuseRepeats(children);
            for (uint64_t child : children)
                self(child, ndb.ReadBlock(child), 1, self);
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint64_t child = Key(b.data() + 8 + i * keySize, keySize);
            if ((child & kInternalBit) != 0)
                throw FormatError(ndb.Path(), where() + " points at an index where data belongs");
            if (m_leaves.size() >= maxLeaves)
                throw FormatError(ndb.Path(), where() + " names more blocks than the file holds");
            m_leaves.push_back(child);
        }
    };
    // The level of the top block decides the depth; at most two, as the format allows.
    const Bytes top = ndb.ReadBlock(bid);
    if (top.size() < 2 || top[0] != kBlockTypeData || (top[1] != 1 && top[1] != 2))
        throw FormatError(ndb.Path(), "block " + Hex(bid) + " is not a data tree");
    level(bid, top, top[1], level);
    refuseRepeats(m_leaves);
}

Bytes DataTree::Block(size_t index) const
{
    if (index >= m_leaves.size())
        throw FormatError(m_ndb.Path(), "a data tree has no block " + std::to_string(index));
    return m_ndb.ReadBlock(m_leaves[index]);
}

Bytes DataTree::All(size_t limit, bool cut) const
{
    Bytes all;
    for (size_t i = 0; i < m_leaves.size() && !(cut && all.size() >= limit); ++i) {
        const Bytes b = Block(i);
        // Also when the limit was reached on a block's end: a value that goes on is as long as
        // one that overran it.
        if (b.size() > limit - all.size() && !cut)
            throw FormatError(m_ndb.Path(), "a value is larger than " + std::to_string(limit) + " bytes");
        all.insert(all.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), limit - all.size())));
    }
    return all;
}

std::vector<SubnodeEntry> NodeDatabase::ReadSubnodes(uint64_t bid)
{
    std::vector<SubnodeEntry> entries;
    if (bid == 0)
        return entries;
    const bool ansi = m_format == Format::Ansi;
    const size_t keySize = ansi ? 4 : 8;
    const size_t headerSize = ansi ? 4 : 8;
    // Every subnode has a block of its own (64 bytes at least), as in data trees; and a leaf block
    // named twice would repeat its entries as often as the tree names it.
    const uint64_t maxEntries = m_fileSize / 64;
    std::unordered_set<uint64_t> leaves;
    auto walk = [&](uint64_t id, int depth, auto&& self) -> void {
        const Bytes b = ReadBlock(id);
        auto where = [&] { return std::string("subnode block ") + Hex(id); };
        if (b.size() < headerSize || b[0] != kBlockTypeSubnodes || b[1] > 1 || (depth > 0 && b[1] != 0))
            throw FormatError(m_path, where() + " is not a subnode tree");
        const size_t count = Le16(b.data() + 2);
        const size_t entrySize = b[1] == 0 ? 3 * keySize : 2 * keySize;
        if (headerSize + count * entrySize > b.size())
            throw FormatError(m_path, where() + " holds more entries than fit");
        if (b[1] == 0) {
            if (entries.size() + count > maxEntries)
                throw FormatError(m_path, where() + " names more subnodes than the file holds");
            CountEntries(count);
        }
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = b.data() + headerSize + i * entrySize;
            if (b[1] == 0) {
                entries.push_back({static_cast<uint32_t>(Key(e, keySize)), Key(e + keySize, keySize),
                                   Key(e + 2 * keySize, keySize)});
            } else {
                const uint64_t child = Key(e + keySize, keySize);
                if (!leaves.insert(child & ~uint64_t{1}).second)
                    throw FormatError(m_path, where() + " names one block twice");
                self(child, depth + 1, self);
            }
        }
    };
    walk(bid, 0, walk);
    std::sort(entries.begin(), entries.end(), [](const SubnodeEntry& a, const SubnodeEntry& b) { return a.nid < b.nid; });
    return entries;
}

bool NodeDatabase::HasBlock(uint64_t bid) { return FindBlock(bid).has_value(); }

size_t NodeDatabase::ForEachNode(const std::function<void(const NodeEntry&)>& visit)
{
    const Layout& l = LayoutOf(m_format);
    // Each page once (a page named by two branches would be walked as often as they multiply),
    // levels falling strictly: the walk reads each page of the file at most once.
    std::unordered_set<uint64_t> seen;
    size_t damaged = 0;
    auto walk = [&](uint64_t offset, uint64_t bid, int expectLevel, int depth, auto&& self) -> void {
        if (depth >= kMaxTreeDepth || !seen.insert(offset).second) {
            ++damaged;
            return;
        }
        const uint8_t* page = nullptr;
        bool suspect = false;
        try {
            page = ReadPage(offset, bid, kPageTypeNbt, suspect);
        } catch (const FormatError&) {
            ++damaged;
            return;
        }
        if (suspect)
            NoteSuspect(offset);
        const size_t count = l.wideCount ? Le16(page + l.countAt) : page[l.countAt];
        const size_t entrySize = page[l.sizeAt];
        const int level = page[l.levelAt];
        if ((expectLevel >= 0 && level != expectLevel) || !EntriesFit(l, true, level, entrySize, count)) {
            ++damaged;
            return;
        }
        // The page may leave the cache while its children are read.
        const Bytes copy(page, page + count * entrySize);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = copy.data() + i * entrySize;
            if (level > 0)
                self(Key(e + 2 * l.keySize, l.keySize), Key(e + l.keySize, l.keySize), level - 1, depth + 1, self);
            else
                visit(NodeAt(l, e));
        }
    };
    walk(m_nbtOffset, m_nbtBid, -1, 0, walk);
    return damaged;
}

} // namespace pstfile
