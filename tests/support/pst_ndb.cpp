#include "tests/support/pst_ndb.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pst {

namespace {
constexpr uint64_t kFirstMap = 0x4400;
constexpr uint64_t kPage = 512;
constexpr uint64_t kMapSpan = 496 * 8 * 64; // bytes that one allocation map page covers
constexpr uint64_t kBitsPerMap = 496 * 8;
constexpr uint64_t kFirstFreeMapRegion = 128; // the header's own free map covers the regions before
constexpr uint64_t kFreeMapEvery = 496;
constexpr uint64_t kFreePageMapRegion = 8192; // beyond 2 GB: not written by this writer
constexpr size_t kXblockMax = (kMaxBlockData - 8) / 8;
constexpr size_t kSlMax = (kMaxBlockData - 8) / 24;
constexpr size_t kSiMax = (kMaxBlockData - 8) / 16;

enum PageType : uint8_t { kBbt = 0x80, kNbt = 0x81, kFMap = 0x82, kPMap = 0x83, kAMap = 0x84 };

uint64_t AlignUp(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }
uint64_t RegionStart(uint64_t k) { return kFirstMap + k * kMapSpan; }
bool HasPMap(uint64_t k) { return k % 8 == 0; }
bool HasFMap(uint64_t k) { return k >= kFirstFreeMapRegion && (k - kFirstFreeMapRegion) % kFreeMapEvery == 0; }
uint64_t ReservedPages(uint64_t k) { return 1 + (HasPMap(k) ? 1 : 0) + (HasFMap(k) ? 1 : 0); }

uint16_t Signature(uint64_t ib, uint64_t bid)
{
    const uint64_t v = ib ^ bid;
    return static_cast<uint16_t>((v >> 16) ^ v);
}
} // namespace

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
void Poke16(Bytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Poke32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); }

NdbWriter::NdbWriter(std::FILE* file) : m_file(file), m_cursor(kFirstMap) {}

uint64_t NdbWriter::Allocate(size_t size, size_t align)
{
    uint64_t pos = AlignUp(m_cursor, align);
    for (;;) {
        const uint64_t k = (pos - kFirstMap) / kMapSpan;
        if (k >= kFreePageMapRegion)
            throw WriteError("store too large for the PST writer (over 2 GB)");
        const uint64_t start = RegionStart(k);
        const uint64_t usable = start + ReservedPages(k) * kPage;
        if (pos < usable)
            pos = usable;
        if (pos + size <= start + kMapSpan)
            break;
        pos = start + kMapSpan;
    }
    m_cursor = pos + size;
    MarkAllocated(pos, size);
    return pos;
}

void NdbWriter::MarkAllocated(uint64_t ib, uint64_t size)
{
    const uint64_t first = (ib - kFirstMap) / 64;
    const uint64_t last = (ib - kFirstMap + size + 63) / 64;
    if (m_amap.size() * 8 < last)
        m_amap.resize(AlignUp(last, kBitsPerMap) / 8, 0);
    for (uint64_t bit = first; bit < last; ++bit)
        m_amap[bit / 8] |= uint8_t(0x80 >> (bit % 8));
}

void NdbWriter::WriteAt(uint64_t ib, const uint8_t* data, size_t size)
{
    if (fseeko(m_file, static_cast<off_t>(ib), SEEK_SET) != 0 || std::fwrite(data, 1, size, m_file) != size)
        throw WriteError("cannot write the store file");
}

uint64_t NdbWriter::WriteRawBlock(const uint8_t* data, size_t size, bool internal)
{
    if (size > kMaxBlockData)
        throw WriteError("block larger than the format allows");
    const uint64_t bid = m_nextBid | (internal ? 2 : 0);
    m_nextBid += 4;
    const size_t total = AlignUp(size + 16, 64);
    const uint64_t ib = Allocate(total, 64);
    Bytes& b = m_scratch; // reused: one buffer for every block
    b.assign(data, data + size);
    b.resize(total - 16, 0);
    Put16(b, static_cast<uint16_t>(size));
    Put16(b, Signature(ib, bid));
    Put32(b, Crc(data, size));
    Put64(b, bid);
    WriteAt(ib, b.data(), b.size());
    m_blocks.push_back({bid, ib, static_cast<uint16_t>(size), 2});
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

uint64_t NdbWriter::WriteBlock(const uint8_t* data, size_t size) { return WriteRawBlock(data, size, false); }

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

uint64_t NdbWriter::WriteBlocks(const std::vector<Bytes>& blocks)
{
    if (blocks.empty())
        return 0;
    std::vector<uint64_t> bids;
    uint64_t total = 0;
    for (const Bytes& b : blocks) {
        bids.push_back(WriteBlock(b.data(), b.size()));
        total += b.size();
    }
    return bids.size() == 1 ? bids[0] : WriteDataTree(std::move(bids), total);
}

uint64_t NdbWriter::WriteDataTree(std::vector<uint64_t> bids, uint64_t total)
{
    // XBLOCKs over the data blocks, and one XXBLOCK over them when one is not enough.
    // Every XBLOCK but the last covers kXblockMax full blocks, so its total follows.
    const uint64_t perXblock = kXblockMax * kMaxBlockData;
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
    for (size_t i = 0; i < bids.size(); i += kXblockMax) {
        const size_t n = std::min(kXblockMax, bids.size() - i);
        const uint64_t bytes = std::min<uint64_t>(perXblock, total - (i / kXblockMax) * perXblock);
        Bytes b = header(1, n, bids.size() <= kXblockMax ? total : bytes);
        for (size_t j = 0; j < n; ++j)
            Put64(b, bids[i + j]);
        xbids.push_back(WriteRawBlock(b.data(), b.size(), true));
    }
    if (xbids.size() == 1)
        return xbids[0];
    if (xbids.size() > kXblockMax)
        throw WriteError("value too large for the PST writer");
    Bytes b = header(2, xbids.size(), total);
    for (uint64_t x : xbids)
        Put64(b, x);
    return WriteRawBlock(b.data(), b.size(), true);
}

uint64_t NdbWriter::WriteSubnodes(std::vector<SubnodeRef> entries)
{
    if (entries.empty())
        return 0;
    std::sort(entries.begin(), entries.end(), [](const SubnodeRef& a, const SubnodeRef& b) { return a.nid < b.nid; });
    auto header = [](uint8_t level, size_t count) {
        Bytes b;
        Put8(b, 0x02);
        Put8(b, level);
        Put16(b, static_cast<uint16_t>(count));
        Put32(b, 0);
        return b;
    };
    std::vector<std::pair<uint32_t, uint64_t>> leaves; // first nid, bid
    for (size_t i = 0; i < entries.size(); i += kSlMax) {
        const size_t n = std::min(kSlMax, entries.size() - i);
        Bytes b = header(0, n);
        for (size_t j = 0; j < n; ++j) {
            Put64(b, entries[i + j].nid);
            Put64(b, entries[i + j].dataBid);
            Put64(b, entries[i + j].subBid);
        }
        leaves.emplace_back(entries[i].nid, WriteRawBlock(b.data(), b.size(), true));
    }
    if (leaves.size() == 1)
        return leaves[0].second;
    if (leaves.size() > kSiMax)
        throw WriteError("too many subnodes for the PST writer");
    Bytes b = header(1, leaves.size());
    for (const auto& [nid, bid] : leaves) {
        Put64(b, nid);
        Put64(b, bid);
    }
    return WriteRawBlock(b.data(), b.size(), true);
}

void NdbWriter::AddNode(uint32_t nid, uint64_t dataBid, uint64_t subBid, uint32_t parentNid)
{
    m_nodes.push_back({nid, dataBid, subBid, parentNid});
}

NdbWriter::PageRef NdbWriter::WritePage(uint8_t ptype, const Bytes& entries, uint8_t count, uint8_t maxCount,
                                        uint8_t entrySize, uint8_t level)
{
    Bytes p = entries;
    p.resize(488, 0);
    Put8(p, count);
    Put8(p, maxCount);
    Put8(p, entrySize);
    Put8(p, level);
    Put32(p, 0);
    const uint64_t ib = Allocate(kPage, kPage);
    const uint64_t bid = m_nextPageBid++;
    Put8(p, ptype);
    Put8(p, ptype);
    Put16(p, Signature(ib, bid));
    Put32(p, Crc(p.data(), 496));
    Put64(p, bid);
    WriteAt(ib, p.data(), p.size());
    return {0, bid, ib};
}

template <typename Leaf>
NdbWriter::PageRef NdbWriter::WriteBTree(uint8_t ptype, size_t count, uint8_t leafSize, Leaf leaf)
{
    // Leaf pages hold as many entries as fit; each level above holds 20 references.
    const uint8_t leafMax = static_cast<uint8_t>(488 / leafSize);
    constexpr uint8_t kBranchMax = 488 / 24;
    std::vector<PageRef> level;
    for (size_t i = 0; i < count || (count == 0 && i == 0); i += leafMax) {
        const size_t n = std::min<size_t>(leafMax, count - i);
        Bytes e;
        uint64_t firstKey = 0;
        for (size_t j = 0; j < n; ++j) {
            const uint64_t key = leaf(i + j, e);
            if (j == 0)
                firstKey = key;
        }
        PageRef ref = WritePage(ptype, e, static_cast<uint8_t>(n), leafMax, leafSize, 0);
        ref.key = firstKey;
        level.push_back(ref);
        if (count == 0)
            break;
    }
    for (uint8_t depth = 1; level.size() > 1; ++depth) {
        std::vector<PageRef> up;
        for (size_t i = 0; i < level.size(); i += kBranchMax) {
            const size_t n = std::min<size_t>(kBranchMax, level.size() - i);
            Bytes e;
            for (size_t j = 0; j < n; ++j) {
                Put64(e, level[i + j].key);
                Put64(e, level[i + j].bid);
                Put64(e, level[i + j].ib);
            }
            PageRef ref = WritePage(ptype, e, static_cast<uint8_t>(n), kBranchMax, 24, depth);
            ref.key = level[i].key;
            up.push_back(ref);
        }
        level = std::move(up);
    }
    return level[0];
}

void NdbWriter::Finish(const std::vector<uint32_t>& nextNidIndex)
{
    std::sort(m_nodes.begin(), m_nodes.end(), [](const NodeEntry& a, const NodeEntry& b) { return a.nid < b.nid; });
    for (size_t i = 1; i < m_nodes.size(); ++i)
        if (m_nodes[i].nid == m_nodes[i - 1].nid)
            throw WriteError("two nodes with one identifier");

    const PageRef nbt = WriteBTree(kNbt, m_nodes.size(), 32, [this](size_t i, Bytes& e) {
        const NodeEntry& n = m_nodes[i];
        Put64(e, n.nid);
        Put64(e, n.dataBid);
        Put64(e, n.subBid);
        Put32(e, n.parent);
        Put32(e, 0);
        return uint64_t{n.nid};
    });
    // Block entries are already in BID order: BIDs grow as blocks are written.
    const PageRef bbt = WriteBTree(kBbt, m_blocks.size(), 24, [this](size_t i, Bytes& e) {
        const BlockEntry& b = m_blocks[i];
        Put64(e, b.bid);
        Put64(e, b.ib);
        Put16(e, b.cb);
        Put16(e, b.refs);
        Put32(e, 0);
        return b.bid;
    });

    const uint64_t lastRegion = (m_cursor - 1 - kFirstMap) / kMapSpan;
    const uint64_t eof = RegionStart(lastRegion + 1);
    uint64_t amapLast = 0, amapFree = 0;
    WriteMaps(eof, amapLast, amapFree);
    WriteHeader(nextNidIndex, eof, amapLast, amapFree, nbt, bbt);
    if (std::fflush(m_file) != 0)
        throw WriteError("cannot write the store file");
}

void NdbWriter::WriteMaps(uint64_t eof, uint64_t& amapLast, uint64_t& amapFree)
{
    const uint64_t regions = (eof - kFirstMap) / kMapSpan;
    m_amap.resize(regions * kBitsPerMap / 8, 0);
    for (uint64_t k = 0; k < regions; ++k)
        MarkAllocated(RegionStart(k), ReservedPages(k) * kPage);

    auto writeMapPage = [this](uint8_t ptype, uint64_t ib, const uint8_t* bits) {
        Bytes p(bits, bits + 496);
        Put8(p, ptype);
        Put8(p, ptype);
        Put16(p, 0);
        Put32(p, Crc(p.data(), 496));
        Put64(p, ib);
        WriteAt(ib, p.data(), p.size());
    };
    std::vector<uint8_t> longestFree(regions, 0);
    const Bytes allSet(496, 0xFF);
    for (uint64_t k = 0; k < regions; ++k) {
        const uint8_t* bits = m_amap.data() + k * (kBitsPerMap / 8);
        uint64_t run = 0, best = 0;
        for (uint64_t bit = 0; bit < kBitsPerMap; ++bit) {
            if (bits[bit / 8] & (0x80 >> (bit % 8))) {
                run = 0;
            } else {
                ++amapFree;
                best = std::max(best, ++run);
            }
        }
        longestFree[k] = static_cast<uint8_t>(std::min<uint64_t>(best, 0xFF));
        writeMapPage(kAMap, RegionStart(k), bits);
        if (HasPMap(k))
            writeMapPage(kPMap, RegionStart(k) + kPage, allSet.data());
    }
    for (uint64_t k = kFirstFreeMapRegion; k < regions; k += kFreeMapEvery) {
        Bytes f(496, 0);
        for (uint64_t j = 0; j < 496 && k + j < regions; ++j)
            f[j] = longestFree[k + j];
        writeMapPage(kFMap, RegionStart(k) + 2 * kPage, f.data());
    }
    amapFree *= 64;
    amapLast = RegionStart(regions - 1);
    // The file ends where the last map's span ends.
    const uint8_t zero = 0;
    WriteAt(eof - 1, &zero, 1);
}

void NdbWriter::WriteHeader(const std::vector<uint32_t>& nextNidIndex, uint64_t eof, uint64_t amapLast,
                            uint64_t amapFree, const PageRef& nbt, const PageRef& bbt)
{
    Bytes h;
    PutBytes(h, {0x21, 0x42, 0x44, 0x4E}); // "!BDN"
    Put32(h, 0);                           // partial CRC, below
    PutBytes(h, {0x53, 0x4D});             // "SM": a PST
    Put16(h, 23);                          // Unicode
    Put16(h, 19);
    Put8(h, 1);
    Put8(h, 1);
    Put32(h, 0);
    Put32(h, 0);
    Put64(h, 0);
    Put64(h, m_nextPageBid);
    Put32(h, 1); // dwUnique
    for (size_t i = 0; i < 32; ++i)
        Put32(h, i < nextNidIndex.size() ? nextNidIndex[i] : 0x400);
    Put64(h, 0);
    // ROOT
    Put32(h, 0);
    Put64(h, eof);
    Put64(h, amapLast);
    Put64(h, amapFree);
    Put64(h, 0); // no free pages: the page maps mark everything allocated
    Put64(h, nbt.bid);
    Put64(h, nbt.ib);
    Put64(h, bbt.bid);
    Put64(h, bbt.ib);
    Put8(h, 0x02); // allocation maps valid
    Put8(h, 0);
    Put16(h, 0);
    Put32(h, 0); // dwAlign
    h.resize(h.size() + 256, 0xFF); // the retired free maps
    Put8(h, 0x80);
    Put8(h, 0x00); // no encryption
    Put16(h, 0);
    Put64(h, m_nextBid);
    Put32(h, 0); // full CRC, below
    h.resize(564, 0);
    Poke32(h, 4, Crc(h.data() + 8, 471));
    Poke32(h, 524, Crc(h.data() + 8, 516));
    WriteAt(0, h.data(), h.size());
}

} // namespace pst
