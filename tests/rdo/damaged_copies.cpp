/*
 * Builds damaged copies of a store file by cutting, zeroing or overwriting bytes drawn from the
 * caller's generator, maps which byte ranges of an undamaged file its checksums cover by walking
 * the node and block B-trees from the header, and runs the report job in process to collect each
 * folder's figures as name and value pairs. Damaged, Checksummed and ReportOf stand alone;
 * Differences compares two Reports made by ReportOf, matching figures by their "folder: figure"
 * names.
 */
#include "tests/rdo/damaged_copies.h"

#include "app/report_app.h"
#include "platform/com/class_registry.h"
#include "platform/rdo/server.h"
#include "tools/runner_support.h"

#include <cstdio>
#include <map>

namespace damaged {

const char* NameOf(Damage damage)
{
    switch (damage) {
    case Damage::Truncated: return "cut short";
    case Damage::Zeroed: return "zeroed";
    case Damage::Overwritten: return "overwritten";
    }
    return "?";
}

std::string Damaged(const std::string& original, Damage damage, std::mt19937& random, std::string* where)
{
    // below(n) draws uniformly from 0 to n - 1, for n of at least 1.
    auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::string bytes = original;
    std::string what;
    switch (damage) {
    case Damage::Truncated:
        // The copy keeps a random prefix strictly shorter than the original, possibly empty; a
        // 1000-byte file is cut to 0 to 999 bytes.
        bytes.resize(below(bytes.size()));
        what = "cut at " + std::to_string(bytes.size());
        break;
    case Damage::Zeroed: {
        const size_t lengths[] = {64, 512, 4096, 65536};
        const size_t length = lengths[below(4)];
        // Zeroing starts on a 512-byte boundary inside the file, and the run is clipped at its
        // end; for a 2048-byte file, at is 0, 512, 1024 or 1536.
        const size_t at = below(bytes.size() / 512) * 512;
        std::fill(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + length), '\0');
        what = std::to_string(length) + " bytes zeroed at " + std::to_string(at);
        break;
    }
    case Damage::Overwritten: {
        // Single bytes, and whole 32-bit fields with values a count, size or offset can take.
        const uint32_t fields[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x00100000, 0x10};
        // The number of writes is a power of two, from 1 to 128.
        const int writes = 1 << below(8);
        what = std::to_string(writes) + " writes at";
        for (int i = 0; i < writes; ++i) {
            // The offset leaves room for a whole 4-byte field, so at + 3 stays inside the copy.
            const size_t at = below(bytes.size() - 4);
            // Only the first four offsets are recorded in what; any further writes are marked by "
            // ..." below.
            if (i < 4)
                what += " " + std::to_string(at);
            if (below(2) == 0) {
                bytes[at] = static_cast<char>(below(256));
            } else {
                // One field write in three takes a raw generator value; the others take one of the
                // listed values.
                uint32_t value = below(3) == 0 ? static_cast<uint32_t>(random()) : fields[below(6)];
                // The field is stored least significant byte first.
                for (int b = 0; b < 4; ++b)
                    bytes[at + b] = static_cast<char>(value >> (8 * b));
            }
        }
        if (writes > 4)
            what += " ...";
        break;
    }
    }
    if (where)
        *where = what;
    return bytes;
}

namespace {

uint64_t Le(const std::string& b, uint64_t at, size_t size)
{
    uint64_t v = 0;
    // The bytes are read from the highest down, making a little-endian number; bytes 34 12 with
    // size 2 give 0x1234.
    for (size_t i = size; i-- > 0;)
        v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

// Where a B-tree page keeps its fields; the checksum covers the page up to typeAt.
struct PageLayout {
    uint64_t pageSize, typeAt, countAt, sizeAt, levelAt;
    bool wideCount;
    size_t keySize;
};
// All offsets are within a page: the trailer's type field, the entry count, the entry size and the
// level; only 4 KiB pages keep the count in two bytes.
constexpr PageLayout kAnsiPages{512, 500, 496, 498, 499, false, 4};
constexpr PageLayout kUnicodePages{512, 496, 488, 490, 491, false, 8};
constexpr PageLayout kUnicode4kPages{4096, 4072, 4056, 4060, 4061, true, 8};

// A tree deeper than this is not one a store holds; the walk stops there.
constexpr int kMaxDepth = 16;

} // namespace

Checksummed::Checksummed(std::string original) : m_original(std::move(original))
{
    const std::string& b = m_original;
    // A file too short for the header fields read below, or lacking the "!BDN" magic, gets no
    // ranges, so BrokenBy then reports only copies cut short.
    if (b.size() < 564 || b.compare(0, 4, "!BDN") != 0)
        return;
    // Versions 14 and 15 select the ANSI layout, 36 the 4 KiB layout and any other the Unicode
    // layout; the two tree roots sit at header offsets that differ between ANSI and Unicode.
    const uint64_t version = Le(b, 10, 2);
    const bool ansi = version == 14 || version == 15;
    const PageLayout& l = ansi ? kAnsiPages : version == 36 ? kUnicode4kPages : kUnicodePages;
    const uint64_t nbt = ansi ? Le(b, 188, 4) : Le(b, 224, 8);
    const uint64_t bbt = ansi ? Le(b, 196, 4) : Le(b, 240, 8);
    auto walk = [&](auto& self, uint64_t offset, int depth, bool blockTree) -> void {
        // A page is followed only if it is 512-aligned, lies wholly inside the file and is within
        // kMaxDepth, so a looping or wild pointer ends the walk instead of recursing without end.
        if (depth > kMaxDepth || offset % 512 != 0 || offset > b.size() || l.pageSize > b.size() - offset)
            return;
        // Each page's range runs from its start up to its trailer's type field.
        m_ranges.emplace_back(offset, offset + l.typeAt);
        ++m_pages;
        const uint64_t count = l.wideCount ? Le(b, offset + l.countAt, 2) : Le(b, offset + l.countAt, 1);
        const uint64_t entrySize = Le(b, offset + l.sizeAt, 1);
        const uint64_t level = Le(b, offset + l.levelAt, 1);
        // A zero entry size, or entries reaching past the count field, stops the reading of this
        // page's entries; its own range is already kept.
        if (entrySize == 0 || count * entrySize > l.countAt)
            return;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = offset + i * entrySize;
            const uint64_t at = Le(b, entry + l.keySize, l.keySize);
            if (level > 0) {
                // In an intermediate page, the third key-sized field of an entry is the offset of
                // its child page.
                self(self, Le(b, entry + 2 * l.keySize, l.keySize), depth + 1, blockTree);
            } else if (blockTree) {
                // A block-tree leaf entry gives the block's offset in its second field and its
                // stored size in the two bytes after it; node-tree leaves add no range.
                const uint64_t size = Le(b, entry + 2 * l.keySize, 2);
                m_ranges.emplace_back(at, at + size);
                ++m_blocks;
            }
        }
    };
    walk(walk, nbt, 0, false);
    walk(walk, bbt, 0, true);
    // Sorting lets Covers find the deciding range by binary search.
    std::sort(m_ranges.begin(), m_ranges.end());
}

bool Checksummed::Covers(uint64_t offset) const
{
    // Ranges do not overlap in a sound file: the last one that begins at or before offset decides.
    auto next = std::upper_bound(m_ranges.begin(), m_ranges.end(), std::make_pair(offset, ~uint64_t{0}));
    return next != m_ranges.begin() && offset < std::prev(next)->second;
}

bool Checksummed::BrokenBy(const std::string& copy) const
{
    // A shorter copy counts as broken whatever its remaining bytes hold; bytes that a longer copy
    // adds past the original are never checked.
    if (copy.size() < m_original.size())
        return true;
    for (size_t i = 0; i < m_original.size(); ++i) {
        if (copy[i] != m_original[i] && Covers(i))
            return true;
    }
    return false;
}

namespace {

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// The report job with its writer replaced: it keeps the figures the report would show.
class FigureKeeper : public CReportApp {
public:
    std::vector<std::pair<std::string, std::string>> figures;

protected:
    bool WriteReport(const wxString&, bool, const FolderStatsList& records) override
    {
        for (const auto& r : records) {
            // Each figure's name starts with its folder's name, and Differences matches figures
            // across reports by that name.
            const std::string folder = Utf8(r->GetFolderName()) + ": ";
            auto add = [&](const std::string& figure, const wxString& value) {
                figures.emplace_back(folder + figure, Utf8(value));
            };
            add("items", r->GetItemCountText());
            // Sizes are formatted as decimal byte counts, while counts keep the record's own text.
            add("size", wxString::Format("%llu", static_cast<unsigned long long>(r->GetTotalSize())));
            add("item types", FormatItemTypeText(*r));
            add("read", r->GetReadCountText());
            add("unread", r->GetUnreadCountText());
            add("attachments", r->GetAttachmentCountText());
            add("embedded", r->GetEmbeddedCountText());
            add("shortcuts", r->GetShortcutCountText());
            add("attachment size", wxString::Format("%llu", static_cast<unsigned long long>(r->GetAttachmentSize())));
            for (const auto& s : *r->GetSenderList()) {
                add("sender " + Utf8(s->GetSenderName()) + " <" + Utf8(s->GetSenderEmail()) + ">",
                    wxString::Format("%d mails, %llu bytes, %d attachments, %llu bytes", s->GetMailCount(),
                                     static_cast<unsigned long long>(s->GetMailSize()), s->GetAttachmentCount(),
                                     static_cast<unsigned long long>(s->GetAttachmentSize())));
            }
            for (const auto& t : *r->GetAttachmentTypeList()) {
                add("attachment type " + Utf8(t->GetTypeName()),
                    wxString::Format("%d, %llu bytes", t->GetCount(), static_cast<unsigned long long>(t->GetTotalSize())));
            }
        }
        return true;
    }
};

std::vector<std::string> Lines(std::FILE* file)
{
    // The temporary file was written through this same stream, so it is flushed and rewound before
    // it is read back from the start.
    std::fflush(file);
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    // Lines are split on '\n'; text after the last newline is not added.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
        } else {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

} // namespace

Report ReportOf(const std::string& path, int codePage)
{
    rdo::ProfileEntry entry;
    entry.path = wxString::FromUTF8(path);
    entry.codePage = codePage;
    ScopedOleInit ole;
    // The session factory builds a PffSession over this one profile entry, with the path and code
    // page given.
    ScopedAutomationClass session(L"Redemption.RDOSession", [entry] {
        return rdo::NewSessionObject([entry] { return std::make_shared<rdo::PffSession>(std::vector{entry}); });
    });
    runner::Options options;
    options.output = "unwritten.html"; // the keeper writes nothing
    FigureKeeper app;
    // Both temporary streams are passed to runner::Run, but only named is read back, as lines,
    // into the report.
    std::FILE* rows = std::tmpfile();
    std::FILE* named = std::tmpfile();
    Report report;
    report.status = runner::Run(app, options, rows, named);
    report.named = Lines(named);
    report.figures = std::move(app.figures);
    // The streams are closed only after their content has been taken.
    std::fclose(rows);
    std::fclose(named);
    return report;
}

std::vector<std::string> Differences(const Report& whole, const Report& copy)
{
    // Maps give lookup by figure name; where a name repeats, the map keeps the first value
    // inserted.
    const std::map<std::string, std::string> inWhole(whole.figures.begin(), whole.figures.end());
    const std::map<std::string, std::string> inCopy(copy.figures.begin(), copy.figures.end());
    const std::string absent = "(not in the report)";
    std::vector<std::string> differences;
    // Walking the vector rather than the map keeps whole's report order; a figure the copy lacks
    // shows "(not in the report)" as its new value.
    for (const auto& [figure, value] : whole.figures) {
        const auto found = inCopy.find(figure);
        const std::string& other = found == inCopy.end() ? absent : found->second;
        if (other != value)
            differences.push_back(figure + ": " + value + " -> " + other);
    }
    // Figures that only the copy has come last, in the copy's order.
    for (const auto& [figure, value] : copy.figures) {
        if (!inWhole.count(figure))
            differences.push_back(figure + ": " + absent + " -> " + value);
    }
    return differences;
}

} // namespace damaged
