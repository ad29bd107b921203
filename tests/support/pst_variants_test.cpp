// Every form of file the PST writer makes (ANSI, Unicode and 4 KiB-page Unicode; no,
// permutation and cyclic encoding; compressed blocks; the PST and the OST layout) read back by
// libpff and by readpst, with data and subnode trees of two levels, and the faults it writes
// on request for readers' tests.
#include "tests/report/report_test_files.h"
#include "tests/support/libpff_handles.h"
#include "tests/support/pst_writer.h"
#include "tests/support/run_tool.h"
#include "tests/support/store_builder.h"
#include "tests/support/store_views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {
using model::AttachmentModel;
using model::FolderModel;
using model::ItemModel;
using pst::Encoding;
using pst::Format;
using pst::Layout;

struct Variant {
    const char* name;
    Format format;
    Encoding encoding;
    bool compress;
    Layout layout;
};

const Variant kVariants[] = {
    {"Unicode", Format::Unicode, Encoding::None, false, Layout::Pst},
    {"UnicodePermute", Format::Unicode, Encoding::Permute, false, Layout::Pst},
    {"UnicodeCyclic", Format::Unicode, Encoding::Cyclic, false, Layout::Pst},
    {"UnicodePermuteOst", Format::Unicode, Encoding::Permute, false, Layout::Ost},
    {"Ansi", Format::Ansi, Encoding::None, false, Layout::Pst},
    {"AnsiPermute", Format::Ansi, Encoding::Permute, false, Layout::Pst},
    {"AnsiCyclic", Format::Ansi, Encoding::Cyclic, false, Layout::Pst},
    {"AnsiOst", Format::Ansi, Encoding::None, false, Layout::Ost},
    {"Unicode4k", Format::Unicode4k, Encoding::None, false, Layout::Pst},
    {"Unicode4kCyclic", Format::Unicode4k, Encoding::Cyclic, false, Layout::Pst},
    {"Unicode4kCompressed", Format::Unicode4k, Encoding::None, true, Layout::Pst},
    {"Unicode4kCompressedPermuteOst", Format::Unicode4k, Encoding::Permute, true, Layout::Ost},
    {"Unicode4kPermute", Format::Unicode4k, Encoding::Permute, false, Layout::Pst},
    {"Unicode4kCompressedCyclic", Format::Unicode4k, Encoding::Cyclic, true, Layout::Pst},
};

pst::WriteOptions OptionsOf(const Variant& v)
{
    pst::WriteOptions o;
    o.format = v.format;
    o.encoding = v.encoding;
    o.compress = v.compress;
    o.layout = v.layout;
    return o;
}

// Text that compresses well, so that compressed files are visibly smaller.
model::Binary TextBytes(size_t size)
{
    std::string s;
    for (int i = 0; s.size() < size; ++i)
        s += "Line " + std::to_string(i) + " of the quarterly figures.\r\n";
    s.resize(size);
    return model::Binary(s.begin(), s.end());
}

const model::FileTime kDay = model::FileTime::Utc(2024, 2, 1, 9, 0);

// Mixed folders; a by-value attachment of 17 MB, more than one XBLOCK reaches in every form
// (an XXBLOCK: 2042 blocks of 8176 bytes in ANSI files, 1021 in the others); and a message with
// 700 attachments, more subnodes than one SLBLOCK holds (681 in ANSI files, 340 in the others).
// Texts keep to Windows-1252 so that ANSI files hold them whole.
const model::StoreModel& VariantStore()
{
    static const model::StoreModel store = [] {
        using namespace model;
        StoreModel s = Store("Variants");
        FolderModel inbox = Folder("Inbox");
        inbox.Add(Mail("Grüße, 50 €").From("Jürgen", "SMTP", "j@example.de").Read(false).Size(700).Dated(kDay));
        inbox.Add(Mail("Plain mail").From("Ann", "SMTP", "ann@example.com").Size(800).Dated(kDay));
        inbox.Add(Mail("Big attachment").Size(17000000).Dated(kDay).Attach(attach::ByValue("big.txt", TextBytes(17000000))));
        ItemModel many = Mail("Seven hundred attachments").Size(90000).Dated(kDay);
        for (int i = 0; i < 700; ++i)
            many.Attach(attach::ByValue("part" + std::to_string(i) + ".txt", PatternBytes(static_cast<size_t>(i % 50), i)));
        inbox.Add(std::move(many));
        inbox.AddAssociated(Item("IPM.Microsoft.FolderDesign.NamedView", "Hidden view").Dated(kDay));
        inbox.Sub(Folder("Projects").Add(Mail("Nested mail").Read(false).Dated(kDay)).Sub(Folder("Empty")));
        s.Add(std::move(inbox));
        s.Add(Folder("Calendar", "IPF.Appointment").Add(Appointment("Review", kDay, kDay).Dated(kDay)));
        s.Add(Folder("Contacts", "IPF.Contact").Add(Contact("Zoe Smith", "zoe@example.com").Dated(kDay)));
        s.Add(Folder("Deleted Items").Add(Mail("Old news").Dated(kDay)));
        return s;
    }();
    return store;
}

using libpff_test::Child;
using libpff_test::Error;
using libpff_test::File;
using libpff_test::Item;
using libpff_test::Open;

std::string FolderName(libpff_item_t* folder)
{
    size_t n = 0;
    if (libpff_folder_get_utf8_name_size(folder, &n, nullptr) != 1 || n == 0)
        return "<none>";
    std::string s(n, '\0');
    libpff_folder_get_utf8_name(folder, reinterpret_cast<uint8_t*>(s.data()), n, nullptr);
    s.resize(n - 1);
    return s;
}

std::string Subject(libpff_item_t* message)
{
    size_t n = 0;
    if (libpff_message_get_entry_value_utf8_string_size(message, 0x0037, &n, nullptr) != 1 || n == 0)
        return "<none>";
    std::string s(n, '\0');
    libpff_message_get_entry_value_utf8_string(message, 0x0037, reinterpret_cast<uint8_t*>(s.data()), n, nullptr);
    s.resize(n - 1);
    return s;
}

Item SubFolder(libpff_item_t* folder, int i)
{
    return Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_folder_get_sub_folder(folder, i, p, e); });
}

Item SubFolderNamed(libpff_item_t* folder, const std::string& name)
{
    int n = 0;
    libpff_folder_get_number_of_sub_folders(folder, &n, nullptr);
    for (int i = 0; i < n; ++i) {
        Item sub = SubFolder(folder, i);
        if (sub && FolderName(sub.get()) == name)
            return sub;
    }
    ADD_FAILURE() << "no folder " << name << " below " << FolderName(folder);
    return nullptr;
}

// The folder that holds the model's folders: the root's IPM subtree, or in an OST the
// "IPM_SUBTREE" of "Root - Mailbox".
Item ModelRoot(libpff_file_t* file, Layout layout)
{
    Item root = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_file_get_root_folder(file, p, e); });
    if (!root)
        return nullptr;
    if (layout == Layout::Pst)
        return SubFolderNamed(root.get(), VariantStore().root.name);
    Item mailbox = SubFolderNamed(root.get(), "Root - Mailbox");
    Item pub = SubFolderNamed(root.get(), "Root - Public");
    if (pub) {
        Item emptyIpm = SubFolderNamed(pub.get(), "IPM_SUBTREE");
        int n = -1;
        if (emptyIpm)
            libpff_folder_get_number_of_sub_folders(emptyIpm.get(), &n, nullptr);
        EXPECT_EQ(n, 0) << "the public IPM_SUBTREE is empty";
    }
    return mailbox ? SubFolderNamed(mailbox.get(), "IPM_SUBTREE") : nullptr;
}

void CompareAttachment(libpff_item_t* a, const AttachmentModel& m, const std::string& where)
{
    const model::Binary* data = m.Data();
    ASSERT_TRUE(data) << where;
    size64_t size = 0;
    ASSERT_EQ(libpff_attachment_get_data_size(a, &size, nullptr), 1) << where;
    ASSERT_EQ(size, data->size()) << where;
    if (data->empty())
        return;
    model::Binary got(data->size());
    ASSERT_EQ(libpff_attachment_data_seek_offset(a, 0, SEEK_SET, nullptr), 0) << where;
    EXPECT_EQ(libpff_attachment_data_read_buffer(a, got.data(), got.size(), nullptr), static_cast<ssize_t>(got.size()))
        << where;
    EXPECT_TRUE(got == *data) << where << ": attachment data differs";
}

// Names, item subjects, hidden items, attachments with their data (unless `attachments` is
// false), and subfolders, recursively.
void CompareFolder(libpff_item_t* folder, const FolderModel& m, const std::string& where, bool attachments)
{
    int n = -1;
    ASSERT_EQ(libpff_folder_get_number_of_sub_messages(folder, &n, nullptr), 1) << where;
    ASSERT_EQ(static_cast<size_t>(n), m.items.size()) << where;
    for (int i = 0; i < n; ++i) {
        const ItemModel& im = m.items[i];
        Item msg = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_folder_get_sub_message(folder, i, p, e); });
        ASSERT_TRUE(msg) << where;
        EXPECT_EQ(Subject(msg.get()), im.Subject()) << where;
        if (!attachments)
            continue;
        int count = -1;
        libpff_message_get_number_of_attachments(msg.get(), &count, nullptr);
        ASSERT_EQ(static_cast<size_t>(count), im.attachments.size()) << where << "/" << im.Subject();
        for (int k = 0; k < count; ++k) {
            Item a = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_message_get_attachment(msg.get(), k, p, e); });
            if (a)
                CompareAttachment(a.get(), im.attachments[k], where + "/" + im.Subject() + "#" + std::to_string(k));
        }
    }
    n = -1;
    libpff_folder_get_number_of_sub_associated_contents(folder, &n, nullptr);
    EXPECT_EQ(static_cast<size_t>(n), m.associated.size()) << where;
    n = -1;
    ASSERT_EQ(libpff_folder_get_number_of_sub_folders(folder, &n, nullptr), 1) << where;
    ASSERT_EQ(static_cast<size_t>(n), m.subfolders.size()) << where;
    for (int i = 0; i < n; ++i) {
        Item sub = SubFolder(folder, i);
        ASSERT_TRUE(sub) << where;
        EXPECT_EQ(FolderName(sub.get()), m.subfolders[i].name) << where;
        CompareFolder(sub.get(), m.subfolders[i], where + "/" + m.subfolders[i].name, attachments);
    }
}

class WrittenVariant : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override { pst::WriteStore(VariantStore(), m_path, OptionsOf(GetParam())); }
    TempDir m_dir;
    std::string m_path = m_dir.File("store.pst");
};

TEST_P(WrittenVariant, LibpffReadsEveryFolderItemAndAttachment)
{
    const Variant& v = GetParam();
    File file = Open(m_path);
    ASSERT_TRUE(file);
    uint8_t type = 0, encryption = 0xFF;
    libpff_file_get_type(file.get(), &type, nullptr);
    libpff_file_get_encryption_type(file.get(), &encryption, nullptr);
    EXPECT_EQ(type, v.format == Format::Ansi      ? LIBPFF_FILE_TYPE_32BIT
                    : v.format == Format::Unicode ? LIBPFF_FILE_TYPE_64BIT
                                                  : LIBPFF_FILE_TYPE_64BIT_4K_PAGE);
    EXPECT_EQ(encryption, static_cast<uint8_t>(v.encoding));

    Item top = ModelRoot(file.get(), v.layout);
    ASSERT_TRUE(top);
    EXPECT_EQ(FolderName(top.get()), v.layout == Layout::Ost ? "IPM_SUBTREE" : VariantStore().root.name);
    // libpff 20180714 decodes only the stored (compressed) length of each block of a data tree,
    // so in files both compressed and encoded it garbles attachments and tables over one block
    // (a single block it inflates and then decodes whole, as the writer means).
    const bool libpffReadsDataTrees = !(v.compress && v.encoding != Encoding::None);
    CompareFolder(top.get(), VariantStore().root, "top", libpffReadsDataTrees);
}

TEST_P(WrittenVariant, ReadpstShowsTheModel)
{
    if (!testing_support::HaveTool("readpst"))
        GTEST_SKIP() << "readpst is not installed (package pst-utils)";
    if (GetParam().compress)
        GTEST_SKIP() << "libpst 0.6.76 reads no compressed blocks (\"Could not get root record\")";
    const std::string out = m_dir.File("readpst");
    std::filesystem::create_directory(out);
    // -C: the code page of 8-bit texts, which libpst takes as ISO 8859-1 by default.
    const auto r =
        testing_support::RunTool({"readpst", "-D", "-j", "0", "-C", "windows-1252", "-r", "-o", out, m_path});
    ASSERT_EQ(r.status, 0) << r.err;
    views::ReadpstView seen = views::ReadReadpst(out, r.out);
    views::ReadpstView expected = views::ExpectedReadpst(VariantStore());
    // libpst reads no subnode tree of two levels: the message of 700 attachments shows none.
    for (auto* view : {&seen, &expected})
        for (auto& [path, items] : view->mail)
            for (auto& item : items)
                if (item.subject == "Seven hundred attachments")
                    item.attachments.clear();
    EXPECT_EQ(seen.entries, expected.entries) << r.out;
    EXPECT_EQ(views::Differences(seen.mail, expected.mail), "");
}

// pst-extractor (npm), where node and the package are at hand: `npm install pst-extractor` in
// some folder and set PELMARINE_NODE_PATH to its node_modules. It reads no ANSI file (it fails
// on real ones too) and no cyclic encoding, and in 4 KiB-page files it reads heap ids with the
// 16-bit page index of the other forms (so it loses heaps over more than one page), so only
// the 512-byte-page Unicode forms are given to it.
TEST_P(WrittenVariant, PstExtractorWalksEveryFolderAndMessage)
{
    const Variant& v = GetParam();
    const char* modules = std::getenv("PELMARINE_NODE_PATH");
    if (!testing_support::HaveTool("node") || modules == nullptr ||
        !std::filesystem::is_directory(std::string(modules) + "/pst-extractor"))
        GTEST_SKIP() << "node or pst-extractor is missing (see PELMARINE_NODE_PATH)";
    if (v.format != Format::Unicode || v.encoding == Encoding::Cyclic)
        GTEST_SKIP() << "a form pst-extractor does not read";
    const std::string script = m_dir.File("walk.js");
    std::ofstream(script) << R"(
const { PSTFile } = require('pst-extractor');
const file = new PSTFile(process.argv[2]);
let folders = 0, messages = 0, attachments = 0;
function walk(folder) {
  folders++;
  if (folder.hasSubfolders) for (const sub of folder.getSubFolders()) walk(sub);
  if (folder.contentCount > 0)
    for (let m = folder.getNextChild(); m != null; m = folder.getNextChild()) {
      messages++;
      attachments += m.numberOfAttachments;
    }
}
walk(file.getRootFolder());
console.log(folders + ' ' + messages + ' ' + attachments);
)";
    const auto r = testing_support::RunTool({"env", "NODE_PATH=" + std::string(modules), "node", script, m_path});
    ASSERT_EQ(r.status, 0) << r.err;
    std::function<void(const FolderModel&, size_t&, size_t&, size_t&)> count =
        [&](const FolderModel& f, size_t& folders, size_t& items, size_t& attachments) {
            ++folders;
            items += f.items.size();
            for (const ItemModel& i : f.items)
                attachments += i.attachments.size();
            for (const FolderModel& sub : f.subfolders)
                count(sub, folders, items, attachments);
        };
    size_t folders = 0, items = 0, attachments = 0;
    count(VariantStore().root, folders, items, attachments);
    // Besides the model's folders: the root and the search root; in an OST also the two roots
    // of mailbox and public folders and the public IPM_SUBTREE.
    folders += v.layout == Layout::Ost ? 5 : 2;
    EXPECT_EQ(r.out, std::to_string(folders) + " " + std::to_string(items) + " " + std::to_string(attachments) + "\n")
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Forms, WrittenVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {
// Compression takes effect: the 17 MB of text shrink.
TEST(PstWriterForms, CompressedBlocksMakeTheFileSmaller)
{
    TempDir dir;
    pst::WriteOptions o;
    o.format = Format::Unicode4k;
    pst::WriteStore(VariantStore(), dir.File("plain.ost"), o);
    o.compress = true;
    pst::WriteStore(VariantStore(), dir.File("compressed.ost"), o);
    EXPECT_LT(std::filesystem::file_size(dir.File("compressed.ost")) * 3 / 2,
              std::filesystem::file_size(dir.File("plain.ost")));
}

TEST(PstWriterForms, RefusesCompressionOfSmallPages)
{
    TempDir dir;
    for (Format f : {Format::Ansi, Format::Unicode}) {
        pst::WriteOptions o;
        o.format = f;
        o.compress = true;
        EXPECT_THROW(pst::WriteStore(VariantStore(), dir.File("x.pst"), o), pst::WriteError);
    }
    EXPECT_TRUE(dir.Entries().empty());
}

// Unicode texts beyond Windows-1252 become '?' in ANSI files, one per character.
TEST(PstWriterForms, AnsiFilesHoldWindows1252Texts)
{
    model::StoreModel s = model::Store("Code page");
    s.Add(model::Folder("Inbox").Add(model::Mail("Café € 日本 🎉").Dated(kDay)));
    TempDir dir;
    pst::WriteOptions o;
    o.format = Format::Ansi;
    pst::WriteStore(s, dir.File("ansi.pst"), o);
    File file = Open(dir.File("ansi.pst"));
    ASSERT_TRUE(file);
    Item top = ModelRoot(file.get(), Layout::Pst);
    ASSERT_TRUE(top);
    Item inbox = SubFolder(top.get(), 0);
    ASSERT_TRUE(inbox);
    Item msg = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_folder_get_sub_message(inbox.get(), 0, p, e); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(Subject(msg.get()), "Café € ?? ?");
}

// The damage options spoil exactly the node named: libpff, which reads a message's or folder's
// own properties for its subject or name, fails on it and reads its neighbours, its
// attachments' tables and the folder tree as before. A wrong CRC alone libpff does not check.
TEST(PstWriterFaults, DamagedPropertyContextsFailOnlyTheirNode)
{
    model::StoreModel s = model::Store("Faults");
    s.Add(model::Folder("Inbox")
              .Add(model::Mail("Intact before").Dated(kDay))
              .Add(model::Mail("Damaged mail").Dated(kDay).Attach(model::attach::ByValue("a.txt", 100)))
              .Add(model::Mail("Intact after").Dated(kDay)));
    s.Add(model::Folder("Damaged folder").Add(model::Mail("In a damaged folder").Dated(kDay)));
    s.Add(model::Folder("Intact folder"));
    for (pst::Damage damage : {pst::Damage::HeapSignature, pst::Damage::BlockCrc}) {
        for (Format format : {Format::Ansi, Format::Unicode, Format::Unicode4k}) {
            const bool heap = damage == pst::Damage::HeapSignature;
            SCOPED_TRACE(std::string(heap ? "heap signature, " : "block CRC, ") +
                         (format == Format::Ansi ? "ANSI" : format == Format::Unicode ? "Unicode" : "4k"));
            TempDir dir;
            pst::WriteOptions o;
            o.format = format;
            o.encoding = Encoding::Cyclic; // the damage is made before encoding
            o.damage = damage;
            o.damagedMessages = {"Damaged mail"};
            o.damagedFolders = {"Damaged folder"};
            pst::WriteStore(s, dir.File("faults.pst"), o);
            File file = Open(dir.File("faults.pst"));
            ASSERT_TRUE(file);
            Item top = ModelRoot(file.get(), Layout::Pst);
            ASSERT_TRUE(top);
            int folders = 0;
            libpff_folder_get_number_of_sub_folders(top.get(), &folders, nullptr);
            ASSERT_EQ(folders, 3);

            Item inbox = SubFolder(top.get(), 0);
            ASSERT_TRUE(inbox);
            EXPECT_EQ(FolderName(inbox.get()), "Inbox");
            int n = 0;
            libpff_folder_get_number_of_sub_messages(inbox.get(), &n, nullptr);
            ASSERT_EQ(n, 3);
            std::vector<std::string> subjects;
            for (int i = 0; i < n; ++i) {
                Error err;
                libpff_item_t* raw = nullptr;
                if (libpff_folder_get_sub_message(inbox.get(), i, &raw, &err.e) != 1) {
                    subjects.push_back("<unreadable>");
                    continue;
                }
                Item msg(raw);
                const std::string subject = Subject(msg.get());
                subjects.push_back(subject == "<none>" ? "<unreadable>" : subject);
            }
            const std::string damaged = heap ? "<unreadable>" : "Damaged mail";
            EXPECT_EQ(subjects, (std::vector<std::string>{"Intact before", damaged, "Intact after"}));

            Item spoilt = SubFolder(top.get(), 1);
            Item intact = SubFolder(top.get(), 2);
            ASSERT_TRUE(intact);
            EXPECT_EQ(FolderName(intact.get()), "Intact folder");
            if (heap) {
                EXPECT_TRUE(!spoilt || FolderName(spoilt.get()) == "<none>");
            } else {
                ASSERT_TRUE(spoilt);
                EXPECT_EQ(FolderName(spoilt.get()), "Damaged folder");
            }
        }
    }
}
} // namespace

namespace {
uint64_t Le(const uint8_t* p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = n; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

// The block trailer of each form as documented, with the CRC wrong only when asked: the first
// block lies after the first allocation map (and, in 512-byte-page files, the first page map).
TEST(PstWriterForms, BlockTrailers)
{
    struct Case {
        Format format;
        uint64_t firstBlock, size;
        size_t trailer;
    } cases[] = {{Format::Ansi, 0x4800, 64, 12}, {Format::Unicode, 0x4800, 64, 16}, {Format::Unicode4k, 0x23000, 512, 24}};
    const pst::Bytes data{'b', 'l', 'o', 'c', 'k'};
    for (const Case& c : cases) {
        for (bool badCrc : {false, true}) {
            SCOPED_TRACE(static_cast<int>(c.format) * 2 + badCrc);
            TempDir dir;
            std::FILE* f = std::fopen(dir.File("x").c_str(), "w+b");
            ASSERT_TRUE(f);
            pst::NdbOptions o;
            o.format = c.format;
            pst::NdbWriter ndb(f, o);
            const uint64_t bid = ndb.WriteBlock(data.data(), data.size(), badCrc);
            ndb.Finish({});
            std::vector<uint8_t> b(c.size);
            std::fseek(f, static_cast<long>(c.firstBlock), SEEK_SET);
            ASSERT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
            std::fclose(f);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), b.begin()));
            const uint8_t* t = b.data() + c.size - c.trailer;
            EXPECT_EQ(Le(t, 2), data.size());
            const uint32_t crc = pst::Crc(data.data(), data.size());
            const bool ansi = c.format == Format::Ansi;
            EXPECT_EQ(Le(t + (ansi ? 8 : 4), 4), badCrc ? ~crc : crc);
            EXPECT_EQ(Le(t + (ansi ? 4 : 8), ansi ? 4 : 8), bid);
            if (c.format == Format::Unicode4k) {
                EXPECT_EQ(Le(t + 18, 2), data.size()) << "the inflated size";
            }
        }
    }
}

// A file with a short end stops after its last page, where its header says it ends; without, it
// fills the last allocation map's reach.
TEST(PstWriterForms, ShortEnd)
{
    struct Case {
        Format format;
        size_t eofAt, idSize;
        uint64_t page, fullSize;
    } cases[] = {{Format::Ansi, 168, 4, 512, 0x4400 + 253952},
                 {Format::Unicode, 184, 8, 512, 0x4400 + 253952},
                 {Format::Unicode4k, 184, 8, 4096, 0x22000 + 16678912}};
    for (const Case& c : cases) {
        for (bool shortEnd : {false, true}) {
            SCOPED_TRACE(static_cast<int>(c.format) * 2 + shortEnd);
            TempDir dir;
            pst::WriteOptions o;
            o.format = c.format;
            o.shortEnd = shortEnd;
            pst::WriteStore(model::Store("Short").Add(model::Folder("Inbox").Add(model::Mail("Hello"))), dir.File("x"), o);
            const std::string bytes = ReadBytes(dir.File("x"));
            ASSERT_GT(bytes.size(), c.eofAt + c.idSize);
            EXPECT_EQ(Le(reinterpret_cast<const uint8_t*>(bytes.data()) + c.eofAt, c.idSize), bytes.size());
            if (shortEnd) {
                EXPECT_LT(bytes.size(), c.fullSize);
                EXPECT_EQ(bytes.size() % c.page, 0u);
            } else {
                EXPECT_EQ(bytes.size(), c.fullSize);
            }
        }
    }
}
} // namespace
