/*
 * Writes a PST file's node database. Data blocks and internal blocks go to the file as soon as
 * they are given, each at space taken from a forward-only cursor that steps over the map pages at
 * the start of each region, while every block and node is recorded in memory. Finish then writes
 * the node and block B-trees from those records, the allocation, page and free maps over
 * everything written, and the header last, since the header needs the B-tree roots, the end of
 * file and the free totals. AddNode and AddReference must come before Finish, which runs once. One
 * Form per format supplies every width and size.
 */
#include "tests/support/pst_ndb.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pst {

namespace {
// The three forms differ in field widths, page and block sizes and where the maps lie.
struct Form {
    size_t idSize;         // BIDs, NIDs in NDB structures, file offsets
    uint64_t page;         // page size
    size_t pageData;       // bytes of a page before its trailer (the CRC covers them)
    size_t entriesArea;    // bytes for entries in a B-tree page
    uint64_t blockAlign;   // block size granularity
    // Bytes of trailer after a block's data, counted inside its aligned size.
    size_t blockTrailer;
    uint64_t firstMap;     // offset of the first allocation map
    size_t mapPad;         // bytes before the bits of a map page
    size_t mapBytes;       // bytes of bits in an allocation map page
    uint64_t mapUnit;      // bytes one allocation bit stands for
    bool pageMaps;         // page and free maps beside the allocation maps
    // Value written to the header's version field.
    uint16_t version;
};
constexpr Form kAnsi{4, 512, 500, 496, 64, 12, 0x4400, 4, 496, 64, true, 14};
constexpr Form kUnicode{8, 512, 496, 488, 64, 16, 0x4400, 0, 496, 64, true, 23};
// The 4 KiB form has no page or free maps, so its regions reserve only the allocation map page.
constexpr Form kUnicode4k{8, 4096, 4072, 4056, 512, 24, 0x22000, 0, 4072, 512, false, 36};

const Form& FormOf(Format f) { return f == Format::Ansi ? kAnsi : f == Format::Unicode ? kUnicode : kUnicode4k; }

// Bytes one allocation map covers: 496 * 8 * 64 = 253952 for the 512-byte forms, and 4072 * 8 *
// 512 = 16678912 for the 4 KiB one.
uint64_t MapSpan(const Form& f) { return f.mapBytes * 8 * f.mapUnit; }
constexpr uint64_t kFirstFreeMapRegion = 128; // the header's own free map covers the regions before
constexpr uint64_t kFreeMapEvery = 496;
// Free page maps from 2 GB on, one per 64 free maps' reach; never in a region with a free map.
constexpr uint64_t kFirstFreePageMapRegion = 8192;
// That is 31744 regions between free page maps.
constexpr uint64_t kFreePageMapEvery = 496 * 64;

// Page type, written twice in each page's trailer.
enum PageType : uint8_t { kBbt = 0x80, kNbt = 0x81, kFMap = 0x82, kPMap = 0x83, kAMap = 0x84, kFPMap = 0x85 };

uint64_t AlignUp(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }
// For example, region 1 of a 512-byte form starts at 0x4400 + 253952 = 271360.
uint64_t RegionStart(const Form& f, uint64_t k) { return f.firstMap + k * MapSpan(f); }
// Every eighth region has a page map right after its allocation map.
bool HasPMap(const Form& f, uint64_t k) { return f.pageMaps && k % 8 == 0; }
bool HasFMap(const Form& f, uint64_t k)
{
    return f.pageMaps && k >= kFirstFreeMapRegion && (k - kFirstFreeMapRegion) % kFreeMapEvery == 0;
}
bool HasFPMap(const Form& f, uint64_t k)
{
    return f.pageMaps && k >= kFirstFreePageMapRegion && (k - kFirstFreePageMapRegion) % kFreePageMapEvery == 0;
}
// Pages at a region's start that data never uses: the allocation map, a page map where the region
// has one, and a free map or free page map where it has one. For example, region 0 reserves 2
// pages and region 128 reserves 3.
uint64_t ReservedPages(const Form& f, uint64_t k)
{
    return 1 + (HasPMap(f, k) ? 1 : 0) + (HasFMap(f, k) || HasFPMap(f, k) ? 1 : 0);
}

// Folds ib XOR bid to 16 bits by XORing bits 16-31 onto bits 0-15; for example, ib 0x4600 and bid
// 4 give 0x4604.
uint16_t Signature(uint64_t ib, uint64_t bid)
{
    const uint64_t v = ib ^ bid;
    return static_cast<uint16_t>((v >> 16) ^ v);
}

// The substitution tables of the two encodings: the permutation, the middle table of the
// cyclic method (its own inverse), and the inverse permutation is derived.
constexpr uint8_t kPermute[256] = {
    65,  54,  19,  98,  168, 33,  110, 187, 244, 22,  204, 4,   127, 100, 232, 93,  30,  242, 203, 42,  116, 197,
    94,  53,  210, 149, 71,  158, 150, 45,  154, 136, 76,  125, 132, 63,  219, 172, 49,  182, 72,  95,  246, 196,
    216, 57,  139, 231, 35,  59,  56,  142, 200, 193, 223, 37,  177, 32,  165, 70,  96,  78,  156, 251, 170, 211,
    86,  81,  69,  124, 85,  0,   7,   201, 43,  157, 133, 155, 9,   160, 143, 173, 179, 15,  99,  171, 137, 75,
    215, 167, 21,  90,  113, 102, 66,  191, 38,  74,  107, 152, 250, 234, 119, 83,  178, 112, 5,   44,  253, 89,
    58,  134, 126, 206, 6,   235, 130, 120, 87,  199, 141, 67,  175, 180, 28,  212, 91,  205, 226, 233, 39,  79,
    195, 8,   114, 128, 207, 176, 239, 245, 40,  109, 190, 48,  77,  52,  146, 213, 14,  60,  34,  50,  229, 228,
    249, 159, 194, 209, 10,  129, 18,  225, 238, 145, 131, 118, 227, 151, 230, 97,  138, 23,  121, 164, 183, 220,
    144, 122, 92,  140, 2,   166, 202, 105, 222, 80,  26,  17,  147, 185, 82,  135, 88,  252, 237, 29,  55,  73,
    27,  106, 224, 41,  51,  153, 189, 108, 217, 148, 243, 64,  84,  111, 240, 198, 115, 184, 214, 62,  101, 24,
    68,  31,  221, 103, 16,  241, 12,  25,  236, 174, 3,   161, 20,  123, 169, 11,  255, 248, 163, 192, 162, 1,
    247, 46,  188, 36,  104, 117, 13,  254, 186, 47,  181, 208, 218, 61};
constexpr uint8_t kCyclicMiddle[256] = {
    20,  83,  15,  86,  179, 200, 122, 156, 235, 101, 72,  23,  22,  21,  159, 2,   204, 84,  124, 131, 0,   13,
    12,  11,  162, 98,  168, 118, 219, 217, 237, 199, 197, 164, 220, 172, 133, 116, 214, 208, 167, 155, 174, 154,
    150, 113, 102, 195, 99,  153, 184, 221, 115, 146, 142, 132, 125, 165, 94,  209, 93,  147, 177, 87,  81,  80,
    128, 137, 82,  148, 79,  78,  10,  107, 188, 141, 127, 110, 71,  70,  65,  64,  68,  1,   17,  203, 3,   63,
    247, 244, 225, 169, 143, 60,  58,  249, 251, 240, 25,  48,  130, 9,   46,  201, 157, 160, 134, 73,  238, 111,
    77,  109, 196, 45,  129, 52,  37,  135, 27,  136, 170, 252, 6,   161, 18,  56,  253, 76,  66,  114, 100, 19,
    55,  36,  106, 117, 119, 67,  255, 230, 180, 75,  54,  92,  228, 216, 53,  61,  69,  185, 44,  236, 183, 49,
    43,  41,  7,   104, 163, 14,  105, 123, 24,  158, 33,  57,  190, 40,  26,  91,  120, 245, 35,  202, 42,  176,
    175, 62,  254, 4,   140, 231, 229, 152, 50,  149, 211, 246, 74,  232, 166, 234, 233, 243, 213, 47,  112, 32,
    242, 31,  5,   103, 173, 85,  16,  206, 205, 227, 39,  59,  218, 186, 215, 194, 38,  212, 145, 29,  210, 28,
    34,  51,  248, 250, 241, 90,  239, 207, 144, 182, 139, 181, 189, 192, 191, 8,   151, 30,  108, 226, 97,  224,
    198, 193, 89,  171, 187, 88,  222, 95,  223, 96,  121, 126, 178, 138};

// Fills t at compile time so that t[kPermute[i]] == i, undoing the permutation byte by byte.
struct InversePermute {
    uint8_t t[256];
    constexpr InversePermute() : t()
    {
        for (int i = 0; i < 256; ++i)
            t[kPermute[i]] = static_cast<uint8_t>(i);
    }
};
constexpr InversePermute kInverse;

// Encodes a data block's bytes in place as they are stored under that BID.
void EncodeBlock(Encoding encoding, uint64_t bid, uint8_t* data, size_t size)
{
    // The permute method substitutes each byte on its own, without using the BID.
    if (encoding == Encoding::Permute) {
        for (size_t i = 0; i < size; ++i)
            data[i] = kPermute[data[i]];
    } else if (encoding == Encoding::Cyclic) {
        // Keyed by the low 32 bits of the BID; the same steps decode.
        const uint32_t key = static_cast<uint32_t>(bid);
        // The starting word folds the key's halves together; for example, BID 0x10004 gives
        // 0x0005. It then grows by one per byte, wrapping at 16 bits.
        uint16_t w = static_cast<uint16_t>(key ^ (key >> 16));
        for (size_t i = 0; i < size; ++i, ++w) {
            uint8_t b = static_cast<uint8_t>(data[i] + uint8_t(w));
            b = static_cast<uint8_t>(kPermute[b] + uint8_t(w >> 8));
            b = static_cast<uint8_t>(kCyclicMiddle[b] - uint8_t(w >> 8));
            data[i] = static_cast<uint8_t>(kInverse.t[b] - uint8_t(w));
        }
    }
}
} // namespace

// zlib takes a uInt length, so data goes in chunks of at most 2^30 bytes. No data at all returns
// 0.
uint32_t Crc(const uint8_t* data, size_t size)
{
    // zlib's CRC inverts at both ends; starting it from all ones and inverting the result
    // gives the plain register the format uses.
    uLong c = 0xFFFFFFFFUL;
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        c = crc32(c, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(~c);
}

namespace {
// Appends sizeof(T) bytes, least significant first.
template <typename T> void PutLittleEndian(Bytes& b, T v)
{
    const size_t at = b.size();
    b.resize(at + sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

void Put8(Bytes& b, uint8_t v) { b.push_back(v); }
void Put16(Bytes& b, uint16_t v) { PutLittleEndian(b, v); }
void Put32(Bytes& b, uint32_t v) { PutLittleEndian(b, v); }
void Put64(Bytes& b, uint64_t v) { PutLittleEndian(b, v); }
void PutBytes(Bytes& b, const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); }
// Poke16 and Poke32 overwrite bytes already present and never grow the buffer.
void Poke16(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Poke32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); }

// The cursor starts at the first map's offset, so the first Allocate moves past that region's
// reserved pages.
NdbWriter::NdbWriter(std::FILE* file, const NdbOptions& options)
    : m_file(file), m_options(options), m_cursor(FormOf(options.format).firstMap)
{
    if (options.compress && options.format != Format::Unicode4k)
        throw WriteError("only 4 KiB-page stores have compressed blocks");
}

size_t NdbWriter::IdSize() const { return FormOf(m_options.format).idSize; }

// ANSI ids and offsets are cut to 32 bits.
void NdbWriter::PutId(Bytes& b, uint64_t v) const
{
    if (IdSize() == 4)
        Put32(b, static_cast<uint32_t>(v));
    else
        Put64(b, v);
}

// Space comes only from the cursor and is never reused. The aligned position is moved past the
// current region's reserved pages and, if the item would cross into the next region, to that
// region's start, where the check repeats. For example, from 0x4400 in a 512-byte form, a 512-byte
// page lands at 17408 + 2 * 512 = 18432.
uint64_t NdbWriter::Allocate(size_t size, size_t align)
{
    const Form& f = FormOf(m_options.format);
    const uint64_t span = MapSpan(f);
    uint64_t pos = AlignUp(m_cursor, align);
    for (;;) {
        const uint64_t k = (pos - f.firstMap) / span;
        const uint64_t start = RegionStart(f, k);
        const uint64_t usable = start + ReservedPages(f, k) * f.page;
        if (pos < usable)
            pos = usable;
        if (pos + size <= start + span)
            break;
        pos = start + span;
    }
    if (f.idSize == 4 && pos + size > 0x7FFFFFFF)
        throw WriteError("store too large for an ANSI file (over 2 GB)");
    m_cursor = pos + size;
    MarkAllocated(pos, size);
    return pos;
}

// Sets one bit per mapUnit bytes from the first map, most significant bit first, rounding the end
// up so a partly used unit counts. For example, 512 bytes at 18432 with 64-byte units set bits 16
// to 23. The bit array grows in whole map pages.
void NdbWriter::MarkAllocated(uint64_t ib, uint64_t size)
{
    const Form& f = FormOf(m_options.format);
    const uint64_t bitsPerMap = f.mapBytes * 8;
    const uint64_t first = (ib - f.firstMap) / f.mapUnit;
    const uint64_t last = (ib - f.firstMap + size + f.mapUnit - 1) / f.mapUnit;
    if (m_amap.size() * 8 < last)
        m_amap.resize(AlignUp(last, bitsPerMap) / 8, 0);
    for (uint64_t bit = first; bit < last; ++bit)
        m_amap[bit / 8] |= uint8_t(0x80 >> (bit % 8));
}

// A failed seek or a short write throws.
void NdbWriter::WriteAt(uint64_t ib, const uint8_t* data, size_t size)
{
    if (fseeko(m_file, static_cast<off_t>(ib), SEEK_SET) != 0 || std::fwrite(data, 1, size, m_file) != size)
        throw WriteError("cannot write the store file");
}

// Block ids step by four, with 2 added for internal blocks. Data blocks are encoded under their
// BID, then compressed when that makes them smaller. Each block is written with padding and a
// trailer holding the stored size, signature, CRC of the stored bytes and BID, and is recorded in
// m_blocks in BID order.
uint64_t NdbWriter::WriteRawBlock(const uint8_t* data, size_t size, bool internal, bool badCrc, bool inflating)
{
    if (inflating && (!m_options.compress || size > 0xFFFF))
        throw WriteError("only compressed blocks of 4 KiB-page stores inflate past a block");
    if (size > (inflating ? 0xFFFF : kMaxBlockData))
        throw WriteError("block larger than the format allows");
    const Form& f = FormOf(m_options.format);
    const uint64_t bid = m_nextBid | (internal ? 2 : 0);
    m_nextBid += 4;
    if (f.idSize == 4 && bid > 0xFFFFFFFFULL)
        throw WriteError("too many blocks for an ANSI file");

    // Data blocks are encoded, then (4 KiB pages) compressed where that saves space.
    const uint8_t* stored = data;
    size_t storedSize = size;
    // Encoding works on a copy in m_packed, so the caller's bytes are untouched; internal blocks
    // are never encoded.
    if (!internal && m_options.encoding != Encoding::None) {
        m_packed.assign(data, data + size);
        EncodeBlock(m_options.encoding, bid, m_packed.data(), size);
        stored = m_packed.data();
    }
    Bytes compressed;
    // Internal blocks are compressed only when inflating is asked for, and the compressed form is
    // kept only when it is shorter.
    if ((!internal || inflating) && m_options.compress && size > 0) {
        uLongf n = compressBound(static_cast<uLong>(size));
        compressed.resize(n);
        if (compress2(compressed.data(), &n, stored, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) == Z_OK &&
            n < size) {
            stored = compressed.data();
            storedSize = n;
        }
    }
    if (storedSize > kMaxBlockData)
        throw WriteError("block does not compress into one block");

    // For example, 100 stored bytes with a 16-byte trailer and 64-byte alignment take 128 bytes.
    const size_t total = AlignUp(storedSize + f.blockTrailer, f.blockAlign);
    const uint64_t ib = Allocate(total, f.blockAlign);
    Bytes& b = m_scratch; // reused: one buffer for every block
    b.assign(stored, stored + storedSize);
    b.resize(total - f.blockTrailer, 0);
    // badCrc inverts every bit, so the stored CRC cannot match the stored bytes.
    const uint32_t crc = Crc(stored, storedSize) ^ (badCrc ? 0xFFFFFFFFu : 0u);
    Put16(b, static_cast<uint16_t>(storedSize));
    Put16(b, Signature(ib, bid));
    // ANSI puts the BID before the CRC; the wider forms put the CRC first.
    if (f.idSize == 4) {
        Put32(b, static_cast<uint32_t>(bid));
        Put32(b, crc);
    } else {
        Put32(b, crc);
        Put64(b, bid);
    }
    if (m_options.format == Format::Unicode4k) {
        Put16(b, 0);
        Put16(b, static_cast<uint16_t>(size)); // inflated size; equal to the stored one when not compressed
        Put32(b, 0);
    }
    WriteAt(ib, b.data(), b.size());
    m_blocks.push_back({bid, ib, static_cast<uint16_t>(storedSize), 2});
    return bid;
}

void NdbWriter::AddReference(uint64_t bid)
{
    // BIDs are handed out in steps of four from 4, so a block's entry is found by its BID.
    const size_t index = (bid >> 2) - 1;
    if (bid == 0 || index >= m_blocks.size() || m_blocks[index].bid != bid)
        throw WriteError("reference to an unknown block");
    ++m_blocks[index].refs;
}

uint64_t NdbWriter::WriteBlock(const uint8_t* data, size_t size, bool badCrc)
{
    return WriteRawBlock(data, size, false, badCrc);
}

// Empty data has no block and gives BID 0. Data that fits is one block; otherwise it is cut into
// full blocks with the rest in the last one, tied together by a data tree.
uint64_t NdbWriter::WriteData(const Bytes& data)
{
    if (data.empty())
        return 0;
    if (data.size() <= kMaxBlockData)
        return WriteBlock(data.data(), data.size());
    std::vector<uint64_t> bids;
    for (size_t at = 0; at < data.size(); at += kMaxBlockData)
        bids.push_back(WriteBlock(data.data() + at, std::min(kMaxBlockData, data.size() - at)));
    return WriteDataTree(std::move(bids), data.size());
}

// Each buffer becomes one block as given, and only the first gets the bad CRC when asked. A single
// buffer returns its own BID; more return a data tree over the summed sizes.
uint64_t NdbWriter::WriteBlocks(const std::vector<Bytes>& blocks, bool badCrcFirst)
{
    if (blocks.empty())
        return 0;
    std::vector<uint64_t> bids;
    uint64_t total = 0;
    for (const Bytes& b : blocks) {
        bids.push_back(WriteBlock(b.data(), b.size(), badCrcFirst && bids.empty()));
        total += b.size();
    }
    return bids.size() == 1 ? bids[0] : WriteDataTree(std::move(bids), total);
}

uint64_t NdbWriter::WriteDataTree(std::vector<uint64_t> bids, uint64_t total)
{
    // XBLOCKs over the data blocks, and one XXBLOCK over them when one is not enough.
    // Every XBLOCK but the last covers xblockMax full blocks, so its total follows.
    const size_t xblockMax = (kMaxBlockData - 8) / IdSize();
    const uint64_t perXblock = xblockMax * kMaxBlockData;
    // The 8-byte header holds type 1, level, entry count and the total bytes covered, which must
    // fit in 32 bits.
    auto header = [](uint8_t level, size_t count, uint64_t bytes) {
        if (bytes > 0xFFFFFFFFULL)
            throw WriteError("value too large for the PST writer");
        Bytes b;
        Put8(b, 0x01);
        Put8(b, level);
        Put16(b, static_cast<uint16_t>(count));
        Put32(b, static_cast<uint32_t>(bytes));
        return b;
    };
    std::vector<uint64_t> xbids;
    for (size_t i = 0; i < bids.size(); i += xblockMax) {
        const size_t n = std::min(xblockMax, bids.size() - i);
        // Each XBLOCK covers perXblock bytes unless fewer remain, in which case it covers the
        // rest.
        const uint64_t bytes = std::min<uint64_t>(perXblock, total - (i / xblockMax) * perXblock);
        // A lone XBLOCK records the total directly.
        Bytes b = header(1, n, bids.size() <= xblockMax ? total : bytes);
        for (size_t j = 0; j < n; ++j)
            PutId(b, bids[i + j]);
        xbids.push_back(WriteRawBlock(b.data(), b.size(), true));
    }
    // One XBLOCK is itself the root; more XBLOCKs than one XXBLOCK can list are rejected.
    if (xbids.size() == 1)
        return xbids[0];
    if (xbids.size() > xblockMax)
        throw WriteError("value too large for the PST writer");
    Bytes b = header(2, xbids.size(), total);
    for (uint64_t x : xbids)
        PutId(b, x);
    return WriteRawBlock(b.data(), b.size(), true);
}

// Takes the entries by value and sorts them by NID. Leaf blocks hold NID, data BID and subnode
// BID, each IdSize wide. One index level of first NID and leaf BID is added when more than one
// leaf results. No entries give 0.
uint64_t NdbWriter::WriteSubnodes(std::vector<SubnodeRef> entries)
{
    if (entries.empty())
        return 0;
    std::sort(entries.begin(), entries.end(), [](const SubnodeRef& a, const SubnodeRef& b) { return a.nid < b.nid; });
    // ANSI subnode blocks have no padding after their count.
    const size_t headerSize = IdSize() == 4 ? 4 : 8;
    // Entries per leaf block and per index block after the header.
    const size_t slMax = (kMaxBlockData - headerSize) / (3 * IdSize());
    const size_t siMax = (kMaxBlockData - headerSize) / (2 * IdSize());
    auto header = [headerSize](uint8_t level, size_t count) {
        Bytes b;
        Put8(b, 0x02);
        Put8(b, level);
        Put16(b, static_cast<uint16_t>(count));
        if (headerSize == 8)
            Put32(b, 0);
        return b;
    };
    std::vector<std::pair<uint32_t, uint64_t>> leaves; // first nid, bid
    for (size_t i = 0; i < entries.size(); i += slMax) {
        const size_t n = std::min(slMax, entries.size() - i);
        Bytes b = header(0, n);
        for (size_t j = 0; j < n; ++j) {
            PutId(b, entries[i + j].nid);
            PutId(b, entries[i + j].dataBid);
            PutId(b, entries[i + j].subBid);
        }
        leaves.emplace_back(entries[i].nid, WriteRawBlock(b.data(), b.size(), true));
    }
    if (leaves.size() == 1)
        return leaves[0].second;
    if (leaves.size() > siMax)
        throw WriteError("too many subnodes for the PST writer");
    Bytes b = header(1, leaves.size());
    for (const auto& [nid, bid] : leaves) {
        PutId(b, nid);
        PutId(b, bid);
    }
    return WriteRawBlock(b.data(), b.size(), true);
}

// The hook runs before the node is recorded and receives the writer itself. The parent may still
// be replaced at Finish from m_parents.
void NdbWriter::AddNode(uint32_t nid, uint64_t dataBid, uint64_t subBid, uint32_t parentNid)
{
    if (m_options.nodeHook)
        m_options.nodeHook(*this, nid, dataBid, subBid);
    m_nodes.push_back({nid, dataBid, subBid, parentNid});
}

// Pads to pageData and takes the CRC over those bytes. Then appends the trailer: page type twice,
// signature, and BID and CRC in the form's order. Finally pads to the page size and writes at ib.
void NdbWriter::FinishPage(Bytes& p, uint8_t ptype, uint16_t sig, uint64_t bid, uint64_t ib)
{
    const Form& f = FormOf(m_options.format);
    p.resize(f.pageData, 0);
    const uint32_t crc = Crc(p.data(), f.pageData);
    Put8(p, ptype);
    Put8(p, ptype);
    Put16(p, sig);
    if (f.idSize == 4) {
        Put32(p, static_cast<uint32_t>(bid));
        Put32(p, crc);
    } else {
        Put32(p, crc);
        Put64(p, bid);
    }
    p.resize(f.page, 0);
    WriteAt(ib, p.data(), p.size());
}

// Lays out the entries area, then count and capacity (16 bits each for 4 KiB pages, 8 bits
// otherwise), entry size and level. Page BIDs come from their own counter, separate from block
// BIDs. The returned key is 0 until WriteBTree sets it.
NdbWriter::PageRef NdbWriter::WritePage(uint8_t ptype, const Bytes& entries, size_t count, size_t maxCount,
                                        uint8_t entrySize, uint8_t level)
{
    const Form& f = FormOf(m_options.format);
    Bytes p = entries;
    p.resize(f.entriesArea, 0);
    if (m_options.format == Format::Unicode4k) {
        Put16(p, static_cast<uint16_t>(count));
        Put16(p, static_cast<uint16_t>(maxCount));
    } else {
        Put8(p, static_cast<uint8_t>(count));
        Put8(p, static_cast<uint8_t>(maxCount));
    }
    Put8(p, entrySize);
    Put8(p, level);
    const uint64_t ib = Allocate(f.page, f.page);
    const uint64_t bid = m_nextPageBid++;
    FinishPage(p, ptype, Signature(ib, bid), bid, ib);
    return {0, bid, ib};
}

template <typename Leaf>
NdbWriter::PageRef NdbWriter::WriteBTree(uint8_t ptype, size_t count, size_t leafSize, Leaf leaf)
{
    // Leaf pages hold as many entries as fit, and so do the levels above.
    const Form& f = FormOf(m_options.format);
    // For example, the ANSI node tree holds 496 / 16 = 31 entries per leaf and 496 / 12 = 41 per
    // branch.
    const size_t leafMax = f.entriesArea / leafSize;
    const size_t branchSize = 3 * f.idSize;
    const size_t branchMax = f.entriesArea / branchSize;
    std::vector<PageRef> level;
    // With no entries the loop still writes one empty leaf so the tree has a root, and the break
    // stops it there.
    for (size_t i = 0; i < count || (count == 0 && i == 0); i += leafMax) {
        const size_t n = std::min<size_t>(leafMax, count - i);
        Bytes e;
        uint64_t firstKey = 0;
        for (size_t j = 0; j < n; ++j) {
            const uint64_t key = leaf(i + j, e);
            if (j == 0)
                firstKey = key;
        }
        PageRef ref = WritePage(ptype, e, n, leafMax, static_cast<uint8_t>(leafSize), 0);
        ref.key = firstKey;
        level.push_back(ref);
        if (count == 0)
            break;
    }
    for (uint8_t depth = 1; level.size() > 1; ++depth) {
        std::vector<PageRef> up;
        for (size_t i = 0; i < level.size(); i += branchMax) {
            const size_t n = std::min<size_t>(branchMax, level.size() - i);
            Bytes e;
            for (size_t j = 0; j < n; ++j) {
                PutId(e, level[i + j].key);
                PutId(e, level[i + j].bid);
                PutId(e, level[i + j].ib);
            }
            PageRef ref = WritePage(ptype, e, n, branchMax, static_cast<uint8_t>(branchSize), depth);
            ref.key = level[i].key;
            up.push_back(ref);
        }
        level = std::move(up);
    }
    return level[0];
}

void NdbWriter::Finish(const std::vector<uint32_t>& nextNidIndex)
{
    // Parents recorded in m_parents replace those given to AddNode. Nodes are then sorted by NID
    // and duplicates rejected.
    for (NodeEntry& n : m_nodes) {
        if (const auto it = m_parents.find(n.nid); it != m_parents.end())
            n.parent = it->second;
    }
    std::sort(m_nodes.begin(), m_nodes.end(), [](const NodeEntry& a, const NodeEntry& b) { return a.nid < b.nid; });
    for (size_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i].nid == m_nodes[i - 1].nid)
            throw WriteError("two nodes with one identifier");

    const bool ansi = IdSize() == 4;
    // Node entries hold NID, data BID, subnode BID and a 32-bit parent, with 4 more zero bytes in
    // the wider forms.
    const PageRef nbt = WriteBTree(kNbt, m_nodes.size(), ansi ? 16 : 32, [this, ansi](size_t i, Bytes& e) {
        const NodeEntry& n = m_nodes[i];
        PutId(e, n.nid);
        PutId(e, n.dataBid);
        PutId(e, n.subBid);
        Put32(e, n.parent);
        if (!ansi)
            Put32(e, 0);
        return uint64_t{n.nid};
    });
    // Block entries are already in BID order: BIDs grow as blocks are written.
    const PageRef bbt = WriteBTree(kBbt, m_blocks.size(), ansi ? 12 : 24, [this, ansi](size_t i, Bytes& e) {
        // Block entries hold BID, file offset, stored size and reference count.
        const BlockEntry& b = m_blocks[i];
        PutId(e, b.bid);
        PutId(e, b.ib);
        Put16(e, b.cb);
        Put16(e, b.refs);
        if (!ansi)
            Put32(e, 0);
        return b.bid;
    });

    const Form& f = FormOf(m_options.format);
    // The B-trees are written before the maps so their pages fall inside the allocation map. eof
    // is the page-aligned cursor when shortEnd is set, else the start of the region after the last
    // one written into.
    const uint64_t lastRegion = (m_cursor - 1 - f.firstMap) / MapSpan(f);
    const uint64_t eof = m_options.shortEnd ? AlignUp(m_cursor, f.page) : RegionStart(f, lastRegion + 1);
    uint64_t amapLast = 0, amapFree = 0;
    WriteMaps(eof, amapLast, amapFree);
    WriteHeader(nextNidIndex, eof, amapLast, amapFree, nbt, bbt);
    if (std::fflush(m_file) != 0)
        throw WriteError("cannot write the store file");
}

void NdbWriter::WriteMaps(uint64_t eof, uint64_t& amapLast, uint64_t& amapFree)
{
    const Form& f = FormOf(m_options.format);
    const uint64_t bitsPerMap = f.mapBytes * 8;
    // Counts the regions up to eof; each region's reserved pages are marked before any map is
    // written.
    const uint64_t regions = AlignUp(eof - f.firstMap, MapSpan(f)) / MapSpan(f);
    m_amap.resize(regions * bitsPerMap / 8, 0);
    for (uint64_t k = 0; k < regions; ++k)
        MarkAllocated(RegionStart(f, k), ReservedPages(f, k) * f.page);

    auto writeMapPage = [this, &f](uint8_t ptype, uint64_t ib, const uint8_t* bits) {
        Bytes p(f.mapPad, 0);
        p.insert(p.end(), bits, bits + f.mapBytes);
        FinishPage(p, ptype, 0, ib, ib);
    };
    std::vector<uint8_t> longestFree(regions, 0);
    const Bytes allSet(f.mapBytes, 0xFF);
    // For each region, counts free units and the longest free run, capped at 255. Then writes the
    // allocation map at the region's start and, where there is one, a fully set page map on the
    // next page.
    for (uint64_t k = 0; k < regions; ++k) {
        const uint8_t* bits = m_amap.data() + k * (bitsPerMap / 8);
        uint64_t run = 0, best = 0;
        for (uint64_t bit = 0; bit < bitsPerMap; ++bit) {
            if (bits[bit / 8] & (0x80 >> (bit % 8))) {
                run = 0;
            } else {
                ++amapFree;
                best = std::max(best, ++run);
            }
        }
        longestFree[k] = static_cast<uint8_t>(std::min<uint64_t>(best, 0xFF));
        writeMapPage(kAMap, RegionStart(f, k), bits);
        if (HasPMap(f, k))
            writeMapPage(kPMap, RegionStart(f, k) + f.page, allSet.data());
    }
    // A free map at region k holds one longest-run byte for each of regions k to k + 495, so
    // consecutive free maps cover adjacent spans. It sits on the region's third page.
    for (uint64_t k = kFirstFreeMapRegion; f.pageMaps && k < regions; k += kFreeMapEvery) {
        Bytes fm(f.mapBytes, 0);
        for (uint64_t j = 0; j < f.mapBytes && k + j < regions; ++j)
            fm[j] = longestFree[k + j];
        writeMapPage(kFMap, RegionStart(f, k) + 2 * f.page, fm.data());
    }
    // Every page map is full, as the free page maps say.
    for (uint64_t k = kFirstFreePageMapRegion; f.pageMaps && k < regions; k += kFreePageMapEvery)
        writeMapPage(kFPMap, RegionStart(f, k) + 2 * f.page, allSet.data());
    // Converts free units to bytes; amapLast is the start of the last region, where its allocation
    // map lies.
    amapFree *= f.mapUnit;
    amapLast = RegionStart(f, regions - 1);
    // The file ends where the last map's span ends; a byte past what was written makes it so, but
    // never over the end of a page written there (an ANSI page ends in its CRC).
    if (fseeko(m_file, 0, SEEK_END) != 0)
        throw WriteError("cannot write the store file");
    if (static_cast<uint64_t>(ftello(m_file)) < eof) {
        const uint8_t zero = 0;
        WriteAt(eof - 1, &zero, 1);
    }
}

void NdbWriter::WriteHeader(const std::vector<uint32_t>& nextNidIndex, uint64_t eof, uint64_t amapLast,
                            uint64_t amapFree, const PageRef& nbt, const PageRef& bbt)
{
    const Form& f = FormOf(m_options.format);
    const bool ansi = f.idSize == 4;
    // The header's crypt byte: 0 for none, 1 for permute, 2 for cyclic.
    const uint8_t crypt = static_cast<uint8_t>(m_options.encoding == Encoding::None      ? 0
                                               : m_options.encoding == Encoding::Permute ? 1
                                                                                          : 2);
    Bytes h;
    PutBytes(h, {0x21, 0x42, 0x44, 0x4E}); // "!BDN"
    Put32(h, 0);                           // partial CRC, below
    PutBytes(h, {0x53, static_cast<uint8_t>(m_options.ost ? 0x4F : 0x4D)}); // "SM" a PST, "SO" an OST
    Put16(h, f.version);
    Put16(h, 19);
    Put8(h, 1);
    Put8(h, 1);
    Put32(h, 0);
    Put32(h, 0);
    if (ansi) {
        // ANSI keeps the 32-bit next block and page ids here. The wider forms keep the next page
        // id here and the next block id near the end.
        Put32(h, static_cast<uint32_t>(m_nextBid));
        Put32(h, static_cast<uint32_t>(m_nextPageBid));
    } else {
        Put64(h, 0);
        Put64(h, m_nextPageBid);
    }
    Put32(h, 1); // dwUnique
    // One next-index per NID type, 32 in all; types not given fall back to 0x400.
    for (size_t i = 0; i < 32; ++i)
        Put32(h, i < nextNidIndex.size() ? nextNidIndex[i] : 0x400);
    if (!ansi)
        Put64(h, 0);
    // ROOT
    Put32(h, 0);
    // ROOT fields: file end, last allocation map, free bytes in the allocation maps, free page
    // count, then the node and block B-tree roots as BID and offset.
    PutId(h, eof);
    PutId(h, amapLast);
    PutId(h, amapFree);
    PutId(h, 0); // no free pages: the page maps mark everything allocated
    PutId(h, nbt.bid);
    PutId(h, nbt.ib);
    PutId(h, bbt.bid);
    PutId(h, bbt.ib);
    Put8(h, 0x02); // allocation maps valid
    Put8(h, 0);
    Put16(h, 0);
    if (!ansi)
        Put32(h, 0);                // dwAlign
    h.resize(h.size() + 256, 0xFF); // the retired free maps
    Put8(h, 0x80);
    // The encoding byte, read as the crypt method.
    Put8(h, crypt);
    Put16(h, 0);
    if (ansi) {
        // The ANSI header is 512 bytes with one CRC, over the 471 bytes from offset 8, stored at
        // offset 4.
        h.resize(512, 0);
        Poke32(h, 4, Crc(h.data() + 8, 471));
    } else {
        Put64(h, m_nextBid);
        Put32(h, 0); // full CRC, below
        // The wider header is 564 bytes. It holds the partial CRC at offset 4 over the same 471
        // bytes, and a full CRC over 516 bytes from offset 8, stored at 524.
        h.resize(564, 0);
        Poke32(h, 4, Crc(h.data() + 8, 471));
        Poke32(h, 524, Crc(h.data() + 8, 516));
    }
    WriteAt(0, h.data(), h.size());
}

} // namespace pst
