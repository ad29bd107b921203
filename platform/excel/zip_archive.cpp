/*
 * Builds a plain zip archive from deflated parts. PartPacker deflates a part's bytes as raw
 * deflate, with no zlib header, in pieces, and tracks the CRC-32 and size of the unpacked bytes.
 * ZipWriter writes each part after its local header and remembers an entry for it. Finish then
 * writes the central directory and the end record. With no zip64 records, sizes, offsets and the
 * entry count must fit the format's 32-bit and 16-bit fields, and anything past them makes Add or
 * Finish return false.
 */
#include "zip_archive.h"

#include <zlib.h>

#include <limits>

namespace xl {
namespace {
constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
constexpr uint16_t kVersion = 20;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDosDate1980 = (1 << 5) | 1; // 1 January 1980: every part carries the same stamp

// Zip fields are little-endian: low byte first.
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// The fields that the local header and the directory entry share, from "version needed" on.
void PutCommon(std::string& out, uint32_t crc, uint32_t packedSize, uint32_t size, size_t nameLength)
{
    // In order: version needed, flags 0, method, time 0, date, CRC, packed size, unpacked size,
    // name length, extra length 0.
    Put16(out, kVersion);
    Put16(out, 0);
    Put16(out, kDeflated);
    Put16(out, 0);
    Put16(out, kDosDate1980);
    Put32(out, crc);
    Put32(out, packedSize);
    Put32(out, size);
    Put16(out, static_cast<uint16_t>(nameLength));
    Put16(out, 0);
}
} // namespace

namespace {
// One deflate stream per thread, reset between parts: setting one up costs some hundred KiB of
// tables, more than a small sheet's whole part. A reset stream deflates as a new one does.
class Deflater {
public:
    // Negative window bits make zlib write raw deflate with no header or trailer, the form a zip
    // entry stores.
    Deflater() { m_ready = deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    // Resets before each hand-out and gives null when setup or reset failed, so a packer fails
    // rather than reuse a stale stream.
    z_stream* Stream() { return m_ready && deflateReset(&m_z) == Z_OK ? &m_z : nullptr; }

private:
    z_stream m_z{};
    bool m_ready = false;
};
} // namespace

PartPacker::PartPacker(PackedPart& out) : m_out(out)
{
    // Shared by every PartPacker on this thread, and constructing one resets it, so only one
    // packer per thread may be in use at a time.
    thread_local Deflater deflater;
    m_z = deflater.Stream();
    m_ok = m_z != nullptr;
    m_out.deflated.clear();
    m_crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

bool PartPacker::Add(const std::string& piece)
{
    // The running size must fit the zip's 32-bit size field; once m_ok is false the packer stays
    // failed.
    m_size += piece.size();
    m_ok = m_ok && m_size <= kMax32;
    if (!m_ok)
        return false;
    m_crc = static_cast<uint32_t>(crc32(m_crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
    return Deflate(piece, Z_NO_FLUSH);
}

bool PartPacker::Deflate(const std::string& piece, int flush)
{
    m_z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    m_z->avail_in = static_cast<uInt>(piece.size());
    Bytef buffer[32768];
    for (;;) {
        m_z->next_out = buffer;
        m_z->avail_out = sizeof buffer;
        const int rc = deflate(m_z, flush);
        if (rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
            m_ok = false;
            return false;
        }
        m_out.deflated.append(reinterpret_cast<const char*>(buffer), sizeof buffer - m_z->avail_out);
        // Without a flush, done when all input is taken and the last call left room in the buffer,
        // so deflate had nothing more to give; with Z_FINISH, done only at stream end.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : m_z->avail_in == 0 && m_z->avail_out != 0)
            return true;
    }
}

bool PartPacker::Finish()
{
    // An empty input with Z_FINISH flushes what deflate still holds and ends the stream.
    m_ok = m_ok && Deflate(std::string(), Z_FINISH);
    if (!m_ok)
        return false;
    m_out.crc = m_crc;
    m_out.size = static_cast<uint32_t>(m_size);
    // The cache keeps the part until its sheet changes: no room beyond it.
    m_out.deflated.shrink_to_fit();
    return true;
}

bool PackPart(const std::string& data, PackedPart& out)
{
    PartPacker packer(out);
    return packer.Add(data) && packer.Finish();
}

bool ZipWriter::Write(const void* data, size_t length)
{
    // After a failure nothing more is written, but the offset still advances and the result stays
    // false.
    if (m_ok && length > 0 && std::fwrite(data, 1, length, m_file) != length)
        m_ok = false;
    m_offset += length;
    return m_ok;
}

bool ZipWriter::Add(const std::string& name, const std::string& deflated, uint32_t crc, uint32_t size)
{
    // Offset and packed size go into 32-bit fields, name length and entry count into 16-bit ones,
    // so a part that would overflow them fails the writer.
    if (m_offset > kMax32 || deflated.size() > kMax32 || name.size() > 0xFFFF || m_entries.size() >= 0xFFFF) {
        m_ok = false;
        return false;
    }
    // The offset recorded is where this part's local header starts, for the directory entry.
    m_entries.push_back(Entry{name, crc, static_cast<uint32_t>(deflated.size()), size, static_cast<uint32_t>(m_offset)});
    std::string header;
    Put32(header, 0x04034B50);
    PutCommon(header, crc, static_cast<uint32_t>(deflated.size()), size, name.size());
    header += name;
    return Write(header.data(), header.size()) && Write(deflated.data(), deflated.size());
}

bool ZipWriter::Finish()
{
    // The directory begins where the last part's data ended.
    const uint64_t directoryOffset = m_offset;
    std::string directory;
    for (const Entry& e : m_entries) {
        Put32(directory, 0x02014B50);
        Put16(directory, kVersion); // made by
        PutCommon(directory, e.crc, e.packedSize, e.size, e.name.size());
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, e.offset);
        directory += e.name;
    }
    if (directoryOffset > kMax32 || directory.size() > kMax32)
        return false;
    std::string end;
    // End record: both disk numbers 0, entry counts for this disk and in all, directory size and
    // offset, comment length 0.
    Put32(end, 0x06054B50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, static_cast<uint16_t>(m_entries.size()));
    Put16(end, static_cast<uint16_t>(m_entries.size()));
    Put32(end, static_cast<uint32_t>(directory.size()));
    Put32(end, static_cast<uint32_t>(directoryOffset));
    Put16(end, 0);
    // Write returns false once any earlier write failed, so this also reports errors from Add.
    return Write(directory.data(), directory.size()) && Write(end.data(), end.size());
}

} // namespace xl
