// The zip container of an .xlsx: deflated parts written one after the other, then the directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct z_stream_s;

namespace xl {

struct PackedPart {
    std::string deflated;
    uint32_t crc = 0;
    uint32_t size = 0; // before deflating
};

// Raw deflate of a part given piece by piece, so that a large part is never held whole: the
// packed bytes are those of the whole part deflated at once.
class PartPacker {
public:
    explicit PartPacker(PackedPart& out);
    PartPacker(const PartPacker&) = delete;
    PartPacker& operator=(const PartPacker&) = delete;
    bool Add(const std::string& piece);
    // False when any step failed: zlib could not (out of memory) or the part passed 4 GiB.
    bool Finish();

private:
    bool Deflate(const std::string& piece, int flush);

    PackedPart& m_out;
    ::z_stream_s* m_z;
    uint64_t m_size = 0;
    uint32_t m_crc = 0;
    bool m_ok;
};

// Raw deflate of data; false only when zlib cannot (out of memory, part above 4 GiB).
bool PackPart(const std::string& data, PackedPart& out);

class ZipWriter {
public:
    explicit ZipWriter(std::FILE* file) : m_file(file) {}
    bool Add(const std::string& name, const std::string& deflated, uint32_t crc, uint32_t size);
    bool Add(const std::string& name, const PackedPart& part) { return Add(name, part.deflated, part.crc, part.size); }
    // Writes the central directory; false when a write failed or the archive outgrew the plain format.
    bool Finish();
    uint64_t Written() const { return m_offset; }

private:
    struct Entry {
        std::string name;
        uint32_t crc;
        uint32_t packedSize;
        uint32_t size;
        uint32_t offset;
    };
    bool Write(const void* data, size_t length);

    std::FILE* m_file;
    std::vector<Entry> m_entries;
    uint64_t m_offset = 0;
    bool m_ok = true;
};

} // namespace xl
