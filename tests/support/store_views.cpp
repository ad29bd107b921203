/*
 * Builds two comparable pictures of a PST store for each of two external readers, pffexport and
 * readpst: one predicted from a store model and one parsed from the reader's output files and
 * console texts. Both sides produce FolderItems maps keyed by folder path and pass them through
 * Sort, so Differences can compare them with sorted-range set operations. The pffexport side walks
 * the model or the export directory tree recursively. The readpst side walks the model and parses
 * each mbox file through header, RFC 2047 and base64 decoding. Counters and entry multisets hold
 * what the readers report only in their console output.
 */
#include "tests/support/store_views.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace views {

namespace {
using model::AttachMethod;
using model::FolderModel;
using model::ItemModel;

// Path segments are joined with '/', and an empty parent is the top folder: Join("", "Inbox") is
// "Inbox" and Join("Inbox", "Sub") is "Inbox/Sub".
std::string Join(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

// Both levels are sorted. Attachments are sorted inside each item so that ItemView's defaulted
// comparison sees equal items as equal. The items are sorted so that Differences can run
// std::set_difference, which needs sorted ranges. Directory listing order therefore never matters.
void Sort(FolderItems& folders)
{
    for (auto& [path, items] : folders) {
        for (auto& i : items)
            std::sort(i.attachments.begin(), i.attachments.end());
        std::sort(items.begin(), items.end());
    }
}

// Attachment data is compared by size only, so 1234 bytes become "data:1234".
std::string Data(size_t bytes) { return "data:" + std::to_string(bytes); }

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits on '\n' and drops one trailing '\r', so CRLF and LF texts give the same lines. A last
// line without a newline is kept, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// pffexport takes a subject whose first byte is below 0x20 as signed char for a prefix marker
// and drops two bytes; a subject that begins with a non-ASCII letter loses that letter.
std::string PffexportSubject(const std::string& s)
{
    if (!s.empty() && static_cast<signed char>(s[0]) < 0x20)
        return s.size() >= 2 ? s.substr(2) : "";
    return s;
}

} // namespace

// Rewrites each four-byte UTF-8 sequence. The lead byte's low three bits and the six low bits of
// each of the next three bytes form the code point; 0x3FF is subtracted, and the result is
// re-encoded in four bytes, so 0x1F4EC becomes 0x1F0ED. Every other byte is copied unchanged.
std::string LibunaText(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // c >> 3 == 0x1E selects lead bytes 0xF0 to 0xF7. Such a byte with fewer than three bytes
        // after it is copied as it is.
        if (c >> 3 != 0x1E || i + 3 >= s.size()) {
            out += s[i];
            continue;
        }
        uint32_t cp = c & 0x07;
        for (size_t k = 1; k < 4; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        cp -= 0x3FF;
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
        // Skips the three continuation bytes already folded into cp.
        i += 3;
    }
    return out;
}

namespace {
// The attachments of an item as pffexport lists them, counting the ones it only reports, in
// embedded messages too.
std::vector<std::string> PffAttachments(const ItemModel& item, PffExportView& v)
{
    std::vector<std::string> out;
    for (const auto& a : item.attachments) {
        switch (a.Method()) {
        case AttachMethod::ByValue:
        // A by-value or OLE attachment without data still shows, as "data:0".
        case AttachMethod::Ole: out.push_back(Data(a.Data() ? a.Data()->size() : 0)); break;
        case AttachMethod::EmbeddedMessage:
            out.push_back("message");
            // The embedded message's own list is discarded, matching ReadPffItem, which shows such
            // a message as one "message" directory. The recursion only adds its by-reference and
            // other attachments to the counters.
            PffAttachments(*a.embedded, v);
            break;
        case AttachMethod::ByReference: ++v.externalAttachments; break;
        // Every other method counts as unsupported.
        default: ++v.unsupportedAttachments; break;
        }
    }
    return out;
}

// Every folder gets a map entry even when it has no items, because ReadPffFolder also creates one
// for every folder directory. The items reference stays valid across the recursive insertions,
// since std::map never moves its elements.
void ExpectPffFolder(const FolderModel& f, const std::string& path, PffExportView& v)
{
    auto& items = v.folders[path];
    for (const ItemModel& item : f.items)
        items.push_back({PffexportSubject(LibunaText(item.Subject())), item.IsRead(), PffAttachments(item, v)});
    for (size_t i = 0; i < f.subfolders.size(); ++i) {
        std::string name = PffExportName(LibunaText(f.subfolders[i].name));
        // A name that sanitizes to nothing usable gets a name numbered by the subfolder's 1-based
        // position, so the third subfolder becomes "Folder00003".
        if (name.empty() || name == "." || name == "..") {
            char numbered[32];
            std::snprintf(numbered, sizeof numbered, "Folder%05zu", i + 1);
            name = numbered;
        }
        ExpectPffFolder(f.subfolders[i], Join(path, name), v);
    }
}

// The header file pffexport writes for every item holds its flags and subject.
ItemView ReadPffItem(const fs::path& dir)
{
    ItemView iv;
    // Only the first .txt file found that has a "Flags:" line is read; the break below stops the
    // search there.
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt")
            continue;
        const std::vector<std::string> lines = Lines(ReadFile(e.path()));
        if (std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Flags:", 0) == 0; }))
            continue;
        for (const std::string& l : lines) {
            // The value starts after the first colon and any tabs. For a line without a colon,
            // npos + 1 wraps to 0 and the search starts at the beginning.
            const size_t value = l.find_first_not_of('\t', l.find(':') + 1);
            if (l.rfind("Subject:", 0) == 0)
                iv.subject = value == std::string::npos ? "" : l.substr(value);
            // Flags parse as hexadecimal, and bit 0 is the read state: a value of 00000031 gives
            // 0x31, which is odd, so the item is read.
            if (l.rfind("Flags:", 0) == 0)
                iv.read = (std::stoul(l.substr(value), nullptr, 16) & 1) != 0;
        }
        break;
    }
    if (fs::is_directory(dir / "Attachments")) {
        for (const auto& a : fs::directory_iterator(dir / "Attachments"))
            iv.attachments.push_back(a.is_directory() ? "message" : Data(a.file_size()));
    }
    return iv;
}

void ReadPffFolder(const fs::path& dir, const std::string& path, FolderItems& folders)
{
    // Every directory visited gets an entry, so empty folders line up with ExpectPffFolder's
    // entries.
    auto& items = folders[path];
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_directory())
            continue;
        // Items are directories with files; folders hold only directories.
        const bool isItem = std::any_of(fs::directory_iterator(e.path()), fs::directory_iterator(),
                                        [](const fs::directory_entry& c) { return c.is_regular_file(); });
        // A directory with no regular files, an empty one included, is taken as a folder and
        // recursed into.
        if (isItem)
            items.push_back(ReadPffItem(e.path()));
        else
            ReadPffFolder(e.path(), Join(path, e.path().filename().string()), folders);
    }
}

// The class is compared case-insensitively: exactly "IPM" or anything starting with "IPM.NOTE"
// counts. "ipm.note.smime" is mail; "IPM.Appointment" is not.
bool IsMail(const ItemModel& item)
{
    std::string cls = item.MessageClass();
    std::transform(cls.begin(), cls.end(), cls.begin(), ::toupper);
    return cls == "IPM" || cls.rfind("IPM.NOTE", 0) == 0;
}

// Both slash kinds become '_', so "A/B\C" becomes "A_B_C".
std::string ReadpstName(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return name;
}

// readpst goes through every node below a folder, hidden items included, and reports every
// folder that has any; the top one always.
void ExpectReadpstFolder(const FolderModel& f, const std::string& name, const std::string& path, bool top,
                         ReadpstView& v)
{
    // Associated items count toward the entry total although they never appear as mail.
    const size_t entries = f.items.size() + f.associated.size() + f.subfolders.size();
    if (entries > 0 || top)
        v.entries.insert({name, entries});
    for (const ItemModel& item : f.items) {
        if (!IsMail(item))
            continue;
        // The subject stays raw here. On the read side, ParseMessage undoes the encoded words that
        // readpst writes.
        ItemView iv{item.Subject(), item.IsRead(), {}};
        for (const auto& a : item.attachments) {
            const auto m = a.Method();
            // Empty or missing data is left out, and by-reference and other methods never show.
            if ((m == AttachMethod::ByValue || m == AttachMethod::Ole) && a.Data() && !a.Data()->empty())
                iv.attachments.push_back(Data(a.Data()->size()));
            else if (m == AttachMethod::EmbeddedMessage)
                iv.attachments.push_back("message");
        }
        // A mail path is created only for a folder with at least one mail item.
        v.mail[path].push_back(std::move(iv));
    }
    for (const FolderModel& sub : f.subfolders)
        ExpectReadpstFolder(sub, sub.name, Join(path, ReadpstName(sub.name)), false, v);
}

// Maps the standard base64 alphabet to 0..63, and anything else, '=' included, to -1.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Characters outside the alphabet, including padding and line breaks, are skipped. Each character
// adds six bits, and a byte is taken once eight bits are held. For "TQ==", T is 19 and Q is 16,
// giving 1232 in 12 bits; the top eight of those bits are 77 ('M'), and four bits stay unused.
// Only the low bits for the next byte are ever read, so acc overflowing does no harm.
std::string Base64Decode(const std::string& text)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = Base64Value(c);
        if (v < 0)
            continue;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// RFC 2047 encoded words, as readpst writes non-ASCII subjects.
std::string DecodeWords(const std::string& text)
{
    // Group 1 is the encoding letter and group 2 the payload. The charset is ignored, and decoded
    // bytes are appended as they are.
    static const std::regex word(R"(=\?[^?]+\?([BbQq])\?([^?]*)\?=)");
    std::string out;
    auto it = std::sregex_iterator(text.begin(), text.end(), word);
    size_t at = 0;
    for (; it != std::sregex_iterator(); ++it) {
        const std::string between = text.substr(at, it->position() - at);
        // Blanks between two encoded words are dropped, as RFC 2047 asks, but text before the
        // first word is always kept.
        if (at == 0 || between.find_first_not_of(" \t") != std::string::npos)
            out += between;
        const std::string payload = (*it)[2];
        if ((*it)[1] == "B" || (*it)[1] == "b") {
            out += Base64Decode(payload);
        } else {
            for (size_t i = 0; i < payload.size(); ++i) {
                // '_' stands for a space and "=XY" for the byte with hex value XY. An '=' without
                // two characters after it is copied literally.
                if (payload[i] == '_')
                    out += ' ';
                else if (payload[i] == '=' && i + 2 < payload.size())
                    out += static_cast<char>(std::stoi(payload.substr(i + 1, 2), nullptr, 16)), i += 2;
                else
                    out += payload[i];
            }
        }
        at = it->position() + it->length();
    }
    // Text after the last encoded word is appended, so a text without encoded words comes back
    // unchanged.
    return out + text.substr(at);
}

// Header fields of a block of lines, continuation lines joined.
std::map<std::string, std::string> Headers(const std::vector<std::string>& lines, size_t& at)
{
    // Reads from at up to the first empty line or the end, and leaves at there so the caller
    // continues with the body. Names are lowercased, and values lose their leading spaces. A
    // repeated name keeps its last value. A line starting with a blank or tab is added, after one
    // space, to the previous field.
    std::map<std::string, std::string> h;
    std::string last;
    for (; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string& l = lines[at];
        if ((l[0] == ' ' || l[0] == '\t') && !last.empty()) {
            h[last] += " " + l.substr(l.find_first_not_of(" \t"));
            continue;
        }
        const size_t colon = l.find(':');
        // Lines without a colon are skipped and do not change the field that a continuation joins.
        if (colon == std::string::npos)
            continue;
        last = l.substr(0, colon);
        std::transform(last.begin(), last.end(), last.begin(), ::tolower);
        const size_t value = l.find_first_not_of(' ', colon + 1);
        h[last] = value == std::string::npos ? "" : l.substr(value);
    }
    return h;
}

ItemView ParseMessage(const std::vector<std::string>& lines)
{
    size_t at = 1; // past the "From " line
    auto h = Headers(lines, at);
    // The read state comes from an 'R' anywhere in the Status header.
    ItemView iv{DecodeWords(h["subject"]), h["status"].find('R') != std::string::npos, {}};
    std::smatch m;
    static const std::regex boundaryParam("boundary=\"([^\"]+)\"");
    // A message without a quoted boundary parameter is taken to have no attachments.
    if (!std::regex_search(h["content-type"], m, boundaryParam))
        return iv;
    const std::string boundary = "--" + m[1].str();
    for (; at < lines.size(); ++at) {
        // Only lines equal to the outer boundary open a part. Parts of a nested multipart use
        // their own boundary and are passed over as body text.
        if (lines[at] != boundary)
            continue;
        size_t part = at + 1;
        auto ph = Headers(lines, part);
        std::string body;
        // The body runs up to the next line starting with the boundary, which also matches the
        // closing "--boundary--" line.
        for (at = part; at < lines.size() && lines[at].rfind(boundary, 0) != 0; ++at)
            body += lines[at] + "\n";
        // Steps back so that the loop's increment lands on that boundary line and the next part is
        // found.
        --at;
        // An rfc822 part shows as "message" and an attachment part as the size of its decoded
        // base64 body; inline parts show nothing.
        if (ph["content-type"].rfind("message/rfc822", 0) == 0)
            iv.attachments.push_back("message");
        else if (ph["content-disposition"].rfind("attachment", 0) == 0)
            iv.attachments.push_back(Data(Base64Decode(body).size()));
    }
    return iv;
}

std::vector<ItemView> ParseMbox(const std::string& text)
{
    std::vector<ItemView> items;
    std::vector<std::string> message;
    for (const std::string& l : Lines(text)) {
        // Each line beginning with "From " starts a new message. Lines before the first such line
        // join the first message, whose first line ParseMessage skips.
        if (l.rfind("From ", 0) == 0 && !message.empty()) {
            items.push_back(ParseMessage(message));
            message.clear();
        }
        message.push_back(l);
    }
    if (!message.empty())
        items.push_back(ParseMessage(message));
    return items;
}
} // namespace

// First lists the folders present on one side only. Then, for each shared folder, it lists the
// expected items not seen and the seen items not expected. set_difference counts duplicates, so
// two equal expected items against one seen leave one missing.
std::string Differences(const FolderItems& seen, const FolderItems& expected)
{
    std::ostringstream out;
    auto show = [&out](const char* what, const std::vector<ItemView>& items) {
        // At most ten items are printed per list, then a count of the rest: 13 missing items give
        // ten lines and "... 3 more missing".
        for (size_t i = 0; i < items.size() && i < 10; ++i) {
            out << "  " << what << " ";
            PrintTo(items[i], &out);
            out << "\n";
        }
        if (items.size() > 10)
            out << "  ... " << items.size() - 10 << " more " << what << "\n";
    };
    std::set<std::string> paths;
    for (const auto& [p, items] : seen)
        paths.insert(p);
    for (const auto& [p, items] : expected)
        paths.insert(p);
    for (const std::string& p : paths) {
        const auto s = seen.find(p), e = expected.find(p);
        if (s == seen.end() || e == expected.end()) {
            out << "folder \"" << p << "\" " << (s == seen.end() ? "not shown" : "not expected") << "\n";
            continue;
        }
        std::vector<ItemView> missing, extra;
        std::set_difference(e->second.begin(), e->second.end(), s->second.begin(), s->second.end(),
                            std::back_inserter(missing));
        std::set_difference(s->second.begin(), s->second.end(), e->second.begin(), e->second.end(),
                            std::back_inserter(extra));
        if (missing.empty() && extra.empty())
            continue;
        out << "folder \"" << p << "\":\n";
        show("missing", missing);
        show("unexpected", extra);
    }
    return out.str();
}

// Output looks like {"Hi", unread, [data:3, message]}.
void PrintTo(const ItemView& item, std::ostream* os)
{
    *os << "{\"" << item.subject << "\", " << (item.read ? "read" : "unread") << ", [";
    for (size_t i = 0; i < item.attachments.size(); ++i)
        *os << (i ? ", " : "") << item.attachments[i];
    *os << "]}";
}

std::string PffExportName(const std::string& name)
{
    static const std::string replaced = "!#$%&*+/:;<>?@\\|~";
    std::string out = name;
    // Control bytes, DEL and the listed punctuation become '_', so "a/b:c" becomes "a_b_c". Bytes
    // from 0x80 up are kept, so UTF-8 names pass through.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || replaced.find(c) != std::string::npos)
            c = '_';
    return out;
}

PffExportView ExpectedPffExport(const model::StoreModel& store)
{
    PffExportView v;
    // The root's path is "", so top-level folders are keyed by their bare names.
    ExpectPffFolder(store.root, "", v);
    Sort(v.folders);
    return v;
}

PffExportView ReadPffExport(const std::string& exportRoot, const std::string& out, const std::string& err,
                            std::string& unexpectedErrors)
{
    PffExportView v;
    ReadPffFolder(exportRoot, "", v.folders);
    Sort(v.folders);
    for (const std::string& l : Lines(out))
        v.externalAttachments += l == "Attachment is stored externally." ? 1 : 0;
    static const std::regex unsupported(R"(libpff_attachment_get_type: unsupported attachment method: 0x0000000[34]\.)");
    for (const std::string& l : Lines(err)) {
        if (std::regex_match(l, unsupported))
            ++v.unsupportedAttachments;
        else if (!l.empty() && l != "export_handle_export_attachment: unable to retrieve attachment type.")
            unexpectedErrors += l + "\n";
    }
    return v;
}

ReadpstView ExpectedReadpst(const model::StoreModel& store)
{
    ReadpstView v;
    // The root is reported under the store's display name even when it has no entries.
    ExpectReadpstFolder(store.root, store.displayName, "", true, v);
    Sort(v.mail);
    return v;
}

ReadpstView ReadReadpst(const std::string& outputDir, const std::string& out)
{
    ReadpstView v;
    // The line '\t"Inbox" - 5 items done, 2 items skipped.' adds ("Inbox", 7). Done and skipped
    // are summed because the expectation counts every entry gone through.
    static const std::regex summary("\t\"(.*)\" - ([0-9]+) items done, ([0-9]+) items skipped\\.");
    std::smatch m;
    for (const std::string& l : Lines(out))
        if (std::regex_match(l, m, summary))
            v.entries.insert({m[1].str(), std::stoul(m[2].str()) + std::stoul(m[3].str())});
    // Each directory directly under outputDir is one top folder. Mbox paths are taken relative to
    // it, with its own mbox keyed as "". Files lying directly in outputDir are ignored.
    for (const auto& top : fs::directory_iterator(outputDir)) {
        if (!top.is_directory())
            continue;
        for (const auto& e : fs::recursive_directory_iterator(top.path())) {
            if (e.is_regular_file() && e.path().filename() == "mbox") {
                std::string rel = fs::relative(e.path().parent_path(), top.path()).string();
                v.mail[rel == "." ? "" : rel] = ParseMbox(ReadFile(e.path()));
            }
        }
    }
    Sort(v.mail);
    return v;
}

} // namespace views
