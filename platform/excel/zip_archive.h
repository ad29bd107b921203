// The zip container of an .xlsx: deflated parts written one after the other, then the directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace xl {

struct PackedPart {
    std::string deflated;
    uint32_t crc = 0;
    uint32_t size = 0; // before deflating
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
