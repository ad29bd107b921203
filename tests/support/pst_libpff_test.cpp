// The PST writer against libpff itself, the library the file backend is built on: every
// property of every folder, item, recipient and attachment reads back as the model holds it,
// and the calls the backend uses give what it expects (with the library's known quirks).
#include "tests/report/report_test_files.h"
#include "tests/support/pst_ltp.h"
#include "tests/support/libpff_handles.h"
#include "tests/support/pst_writer.h"
#include "tests/support/store_fixtures.h"
#include "tests/support/store_views.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
using model::AttachmentModel;
using model::FolderModel;
using model::ItemModel;
using pst::Bytes;
using Entries = std::map<uint32_t, Bytes>; // tag -> raw value

using libpff_test::Child;
using libpff_test::Error;
using libpff_test::File;
using libpff_test::Item;
using libpff_test::Open;

// The raw properties of one record set of an item: a property context, or one table row.
Entries ReadEntries(libpff_item_t* item, int set)
{
    Entries out;
    Error err;
    libpff_record_set_t* rs = nullptr;
    // A set index past the item's sets is reported as a test failure and yields no entries.
    if (libpff_item_get_record_set_by_index(item, set, &rs, &err.e) != 1) {
        ADD_FAILURE() << err.Text();
        return out;
    }
    int n = 0;
    // A failed count leaves n at 0, so the set reads as having no entries.
    libpff_record_set_get_number_of_entries(rs, &n, nullptr);
    for (int i = 0; i < n; ++i) {
        libpff_record_entry_t* e = nullptr;
        // Entries that cannot be fetched are skipped, and a missing model property then shows up
        // in ExpectEntries.
        if (libpff_record_set_get_entry_by_index(rs, i, &e, nullptr) != 1)
            continue;
        uint32_t type = 0, valueType = 0;
        size_t size = 0;
        libpff_record_entry_get_entry_type(e, &type, nullptr);
        libpff_record_entry_get_value_type(e, &valueType, nullptr);
        libpff_record_entry_get_data_size(e, &size, nullptr);
        Bytes data(size);
        if (size > 0)
            libpff_record_entry_get_data(e, data.data(), size, nullptr);
        // The key rebuilds the tag: entry type 0x3001 and value type 0x001F give 0x3001001F.
        out[(type << 16) | valueType] = std::move(data);
        libpff_record_entry_free(&e, nullptr);
    }
    libpff_record_set_free(&rs, nullptr);
    return out;
}

// Every model property reads back with the same bytes; besides them only `extra` may appear
// (and, in table rows, columns that the row leaves empty).
void ExpectEntries(const Entries& seen, const model::PropertyBag& props, std::initializer_list<uint32_t> extra,
                   const std::string& where)
{
    // First pass: each model property must be present, holding the bytes the writer encodes for
    // it.
    for (const auto& [tag, value] : props.All()) {
        auto it = seen.find(tag);
        if (it == seen.end()) {
            ADD_FAILURE() << where << ": property " << std::hex << tag << " missing";
            continue;
        }
        Bytes expected = pst::EncodeValue(tag, value);
        Bytes got = it->second;
        if (model::TypeOf(tag) == model::PropType::Bool)
            got.resize(1); // the flag sits in the first byte of its four
        EXPECT_EQ(got, expected) << where << ": property " << std::hex << tag;
    }
    // Second pass: an entry the model lacks is tolerated only when it is listed in extra or has an
    // empty value.
    for (const auto& [tag, value] : seen)
        if (!props.Has(tag) && std::find(extra.begin(), extra.end(), tag) == extra.end() && !value.empty())
            ADD_FAILURE() << where << ": unexpected property " << std::hex << tag;
}

// Declared ahead because an embedded attachment compares its item and an item compares its
// attachments.
void CompareItem(libpff_item_t* item, const ItemModel& m, const std::string& where);

void CompareAttachment(libpff_item_t* a, const AttachmentModel& m, const std::string& where)
{
    // 0x3701000D may appear beyond the model. An embedded item is then compared as a whole item
    // one level deeper, with its path ending in /embedded.
    ExpectEntries(ReadEntries(a, 0), m.props, {0x3701000D}, where);
    if (!m.embedded)
        return;
    Item inner = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_attachment_get_item(a, p, e); });
    if (inner)
        CompareItem(inner.get(), *m.embedded, where + "/embedded");
}

void CompareItem(libpff_item_t* item, const ItemModel& m, const std::string& where)
{
    ExpectEntries(ReadEntries(item, 0), m.props, {0x0E170003, 0x300B0102}, where);

    int attachments = 0;
    libpff_message_get_number_of_attachments(item, &attachments, nullptr);
    // ASSERT in a void function returns from this comparison only, so a count mismatch skips both
    // the attachment checks and the recipient checks.
    ASSERT_EQ(static_cast<size_t>(attachments), m.attachments.size()) << where;
    for (int i = 0; i < attachments; ++i) {
        Item a = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_message_get_attachment(item, i, p, e); });
        if (a)
            CompareAttachment(a.get(), m.attachments[i], where + "/attachment " + std::to_string(i + 1));
    }

    libpff_item_t* raw = nullptr;
    // An item whose recipients cannot be fetched must have no recipients in the model.
    if (libpff_message_get_recipients(item, &raw, nullptr) != 1) {
        EXPECT_TRUE(m.recipients.empty()) << where;
        return;
    }
    Item recipients(raw);
    int sets = 0;
    libpff_item_get_number_of_record_sets(recipients.get(), &sets, nullptr);
    // Each record set of the recipients item is one recipient row, compared with the model
    // recipient of the same index.
    ASSERT_EQ(static_cast<size_t>(sets), m.recipients.size()) << where;
    for (int i = 0; i < sets; ++i)
        ExpectEntries(ReadEntries(recipients.get(), i), m.recipients[i].props,
                      {0x0FFE0003, 0x39000003, 0x67F20003, 0x67F30003}, where + "/recipient");
}

void CompareFolder(libpff_item_t* folder, const FolderModel& m, const std::string& where)
{
    const Entries e = ReadEntries(folder, 0);
    // The name is compared as raw UTF-16 bytes, and an absent entry compares as empty bytes.
    EXPECT_EQ(e.count(0x3001001F) ? e.at(0x3001001F) : Bytes{}, pst::Utf16(m.name)) << where;
    // A model without a container class requires the entry to be absent, not merely empty.
    if (!m.containerClass.empty())
        EXPECT_EQ(e.count(0x3613001F) ? e.at(0x3613001F) : Bytes{}, pst::Utf16(m.containerClass)) << where;
    else
        EXPECT_EQ(e.count(0x3613001F), 0u) << where;

    int n = 0;
    // Subfolders, messages and associated contents are each counted, then compared in model order.
    // Paths name subfolders with /, messages with # and associated items with #hidden, numbered
    // from 1.
    ASSERT_EQ(libpff_folder_get_number_of_sub_folders(folder, &n, nullptr), 1) << where;
    ASSERT_EQ(static_cast<size_t>(n), m.subfolders.size()) << where;
    for (int i = 0; i < n; ++i) {
        Item sub = Child([&](libpff_item_t** p, libpff_error_t** err) { return libpff_folder_get_sub_folder(folder, i, p, err); });
        if (sub)
            CompareFolder(sub.get(), m.subfolders[i], where + "/" + m.subfolders[i].name);
    }
    n = 0;
    libpff_folder_get_number_of_sub_messages(folder, &n, nullptr);
    ASSERT_EQ(static_cast<size_t>(n), m.items.size()) << where;
    for (int i = 0; i < n; ++i) {
        Item item = Child([&](libpff_item_t** p, libpff_error_t** err) { return libpff_folder_get_sub_message(folder, i, p, err); });
        if (item)
            CompareItem(item.get(), m.items[i], where + "#" + std::to_string(i + 1));
    }
    n = 0;
    libpff_folder_get_number_of_sub_associated_contents(folder, &n, nullptr);
    ASSERT_EQ(static_cast<size_t>(n), m.associated.size()) << where;
    for (int i = 0; i < n; ++i) {
        Item item = Child([&](libpff_item_t** p, libpff_error_t** err) {
            return libpff_folder_get_sub_associated_content(folder, i, p, err);
        });
        if (item)
            CompareItem(item.get(), m.associated[i], where + "#hidden" + std::to_string(i + 1));
    }
}

// The IPM subtree as the file backend finds it: the message store names it.
Item IpmSubtree(libpff_file_t* file)
{
    Item store = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_file_get_message_store(file, p, e); });
    if (!store)
        return nullptr;
    const Entries e = ReadEntries(store.get(), 0);
    EXPECT_EQ(e.count(0x35E00102), 1u);
    const Bytes id = e.count(0x35E00102) ? e.at(0x35E00102) : Bytes(24, 0);
    EXPECT_EQ(id.size(), 24u);
    // The entry ID is read as four flag bytes, a 16-byte record key and the identifier: bytes 20
    // to 23, little-endian, give the node identifier that is looked up next.
    const uint32_t nid = id[20] | id[21] << 8 | id[22] << 16 | uint32_t(id[23]) << 24;
    return Child([&](libpff_item_t** p, libpff_error_t** err) { return libpff_file_get_item_by_identifier(file, nid, p, err); });
}

class LibpffReads : public ::testing::TestWithParam<std::string> {};

TEST_P(LibpffReads, EveryPropertyOfTheModel)
{
    // The fixture is written to a fresh PST and read back through libpff alone, without the
    // backend.
    const model::StoreModel& store = model::FixtureStore(GetParam());
    TempDir dir;
    const std::string path = dir.File("store.pst");
    pst::WriteStore(store, path);
    File file = Open(path);
    ASSERT_TRUE(file);

    Item msgStore = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_file_get_message_store(file.get(), p, e); });
    ASSERT_TRUE(msgStore);
    const Entries e = ReadEntries(msgStore.get(), 0);
    // at() throws when the display name or the record key is missing, and gtest reports that as a
    // failure of this test.
    EXPECT_EQ(e.at(0x3001001F), pst::Utf16(store.displayName));
    EXPECT_EQ(e.at(0x0FF90102), Bytes(store.recordKey.begin(), store.recordKey.end()));

    Item top = IpmSubtree(file.get());
    ASSERT_TRUE(top);
    // The whole tree is compared from the subtree, and the model root's name starts every path.
    CompareFolder(top.get(), store.root, store.root.name);

    Item root = Child([&](libpff_item_t** p, libpff_error_t** err) { return libpff_file_get_root_folder(file.get(), p, err); });
    ASSERT_TRUE(root);
    int n = 0;
    libpff_folder_get_number_of_sub_folders(root.get(), &n, nullptr);
    EXPECT_EQ(n, 2) << "the IPM subtree and the search root";
}



// A text of a message or attachment through the library's own conversion to UTF-8.
std::string Text(libpff_item_t* item, uint32_t entryType)
{
    size_t n = 0;
    if (libpff_message_get_entry_value_utf8_string_size(item, entryType, &n, nullptr) != 1 || n == 0)
        return "<none>";
    std::string s(n, '\0');
    libpff_message_get_entry_value_utf8_string(item, entryType, reinterpret_cast<uint8_t*>(s.data()), n, nullptr);
    // n counts the terminating NUL that the call writes, so the string is cut by one.
    s.resize(n - 1);
    return s;
}

// A fixture written to a file, and its first folder below the IPM subtree opened with libpff.
struct FirstFolder {
    const FolderModel& model;
    TempDir dir;
    File file;
    Item folder;
    // model is bound first, matching the declaration order. A failed open or a missing subtree
    // leaves folder null, for each test's ASSERT to catch.
    explicit FirstFolder(const std::string& fixture) : model(model::FixtureStore(fixture).root.subfolders.at(0))
    {
        pst::WriteStore(model::FixtureStore(fixture), dir.File("store.pst"));
        file = Open(dir.File("store.pst"));
        Item top = file ? IpmSubtree(file.get()) : nullptr;
        if (top)
            folder = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_folder_get_sub_folder(top.get(), 0, p, e); });
    }
    Item Message(size_t i)
    {
        return Child([&](libpff_item_t** p, libpff_error_t** e) {
            return libpff_folder_get_sub_message(folder.get(), static_cast<int>(i), p, e);
        });
    }
};

uint32_t Int32(const Entries& e, uint32_t tag)
{
    auto it = e.find(tag);
    // Absent or short values give 0xFFFFFFFF; bytes 01 00 00 00 give 1.
    if (it == e.end() || it->second.size() < 4)
        return 0xFFFFFFFF;
    const Bytes& b = it->second;
    return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

// The calls of the file backend: class, subject, sender, flags, size, times and headers of a
// message, and type, size, names and embedded item of its attachments.
TEST(LibpffBackendCalls, MessageAndAttachmentFields)
{
    FirstFolder f("AttachmentMethods");
    ASSERT_TRUE(f.folder);
    const FolderModel& folder = f.model;
    // Every message of the first folder is checked against the model item of the same index.
    for (size_t i = 0; i < folder.items.size(); ++i) {
        const ItemModel& m = folder.items[i];
        SCOPED_TRACE(m.Subject());
        Item msg = f.Message(i);
        ASSERT_TRUE(msg);
        // Each text goes through libpff's UTF-8 call by entry type, the way the backend reads it.
        EXPECT_EQ(Text(msg.get(), 0x001A), m.MessageClass());
        EXPECT_EQ(Text(msg.get(), 0x0037), m.Subject());
        EXPECT_EQ(Text(msg.get(), 0x0C1A),
                  *m.props.String(model::tag::SenderName));
        EXPECT_EQ(Text(msg.get(), 0x0C1F),
                  *m.props.String(model::tag::SenderEmail));
        uint32_t flags = 0, size = 0;
        EXPECT_EQ(libpff_message_get_flags(msg.get(), &flags, nullptr), 1);
        EXPECT_EQ(flags, static_cast<uint32_t>(m.Flags()));
        EXPECT_EQ(libpff_message_get_size(msg.get(), &size, nullptr), 1);
        EXPECT_EQ(size, static_cast<uint32_t>(m.Size()));
        uint64_t t = 0;
        EXPECT_EQ(libpff_message_get_delivery_time(msg.get(), &t, nullptr), 1);
        EXPECT_EQ(t, m.props.Time(model::tag::DeliveryTime)->ticks);
        EXPECT_EQ(libpff_message_get_client_submit_time(msg.get(), &t, nullptr), 1);
        EXPECT_EQ(t, m.props.Time(model::tag::ClientSubmitTime)->ticks);
        EXPECT_EQ(libpff_message_get_creation_time(msg.get(), &t, nullptr), 1);
        EXPECT_EQ(t, m.props.Time(model::tag::CreationTime)->ticks);
        EXPECT_EQ(libpff_message_get_modification_time(msg.get(), &t, nullptr), 1);
        EXPECT_EQ(t, m.props.Time(model::tag::LastModificationTime)->ticks);

        for (size_t k = 0; k < m.attachments.size(); ++k) {
            const AttachmentModel& am = m.attachments[k];
            SCOPED_TRACE("attachment " + std::to_string(k + 1));
            Item a = Child([&](libpff_item_t** p, libpff_error_t** e) {
                return libpff_message_get_attachment(msg.get(), static_cast<int>(k), p, e);
            });
            ASSERT_TRUE(a);
            const Entries e = ReadEntries(a.get(), 0);
            // Method and size come from the raw entries, read by Int32.
            EXPECT_EQ(Int32(e, 0x37050003), static_cast<uint32_t>(am.Method()));
            EXPECT_EQ(Int32(e, 0x0E200003), static_cast<uint32_t>(am.Size()));
            // File names are checked only for attachments that are not embedded messages.
            if (am.Method() != model::AttachMethod::EmbeddedMessage) {
                EXPECT_EQ(Text(a.get(), 0x3707),
                          am.LongFileName());
                EXPECT_EQ(Text(a.get(), 0x3704),
                          am.FileName());
            }
            // The extension is compared as raw UTF-16, and an absent entry compares as empty
            // bytes.
            EXPECT_EQ(e.count(0x3703001F) ? e.at(0x3703001F) : Bytes{}, pst::Utf16(am.Extension()));

            int type = 0;
            // typed is kept for the methods libpff has no attachment type for.
            const int typed = libpff_attachment_get_type(a.get(), &type, nullptr);
            switch (am.Method()) {
            case model::AttachMethod::ByValue:
            case model::AttachMethod::Ole: {
                EXPECT_EQ(type, LIBPFF_ATTACHMENT_TYPE_DATA);
                size64_t dataSize = 0;
                EXPECT_EQ(libpff_attachment_get_data_size(a.get(), &dataSize, nullptr), am.Data()->empty() ? 1 : 1);
                EXPECT_EQ(dataSize, am.Data()->size());
                break;
            }
            case model::AttachMethod::ByReference: EXPECT_EQ(type, LIBPFF_ATTACHMENT_TYPE_REFERENCE); break;
            case model::AttachMethod::EmbeddedMessage: {
                EXPECT_EQ(type, LIBPFF_ATTACHMENT_TYPE_ITEM);
                Item inner = Child([&](libpff_item_t** p, libpff_error_t** e) { return libpff_attachment_get_item(a.get(), p, e); });
                ASSERT_TRUE(inner);
                // The embedded item is opened, and only its subject is compared.
                EXPECT_EQ(Text(inner.get(), 0x0037),
                          am.embedded->Subject());
                break;
            }
            default:
                // libpff knows no type for methods 3 and 4: the backend reads 0x3705 itself.
                EXPECT_EQ(typed, -1);
            }
        }
    }
}

// Texts beyond ASCII come back whole through the library's UTF-8 calls, leading accented
// letters included; characters beyond the first plane (emoji) come back shifted, so the
// backend decodes the raw UTF-16 of such values itself.
TEST(LibpffBackendCalls, UnicodeTexts)
{
    FirstFolder f("UnicodeNames");
    ASSERT_TRUE(f.folder);
    const FolderModel& folder = f.model;
    bool sawEmoji = false;
    for (size_t i = 0; i < folder.items.size(); ++i) {
        const ItemModel& m = folder.items[i];
        SCOPED_TRACE(m.Subject());
        Item msg = f.Message(i);
        ASSERT_TRUE(msg);
        // The UTF-8 call is compared with views::LibunaText of the model text, while the raw entry
        // must hold exactly the text's UTF-16 encoding.
        EXPECT_EQ(Text(msg.get(), 0x0037), views::LibunaText(m.Subject()));
        EXPECT_EQ(Text(msg.get(), 0x0C1A), views::LibunaText(*m.props.String(model::tag::SenderName)));
        EXPECT_EQ(ReadEntries(msg.get(), 0).at(model::tag::Subject), pst::Utf16(m.Subject()));
        // Records whether any subject reads back differently through the library, which the final
        // check requires.
        sawEmoji |= views::LibunaText(m.Subject()) != m.Subject();
    }
    EXPECT_TRUE(sawEmoji) << "the fixture should hold a subject beyond the first plane";
}

TEST(LibpffBackendCalls, TransportHeadersAboveEightKilobytes)
{
    FirstFolder f("LargeValues");
    ASSERT_TRUE(f.folder);
    const FolderModel& folder = f.model;
    for (size_t i = 0; i < folder.items.size(); ++i) {
        const auto headers = folder.items[i].props.String(model::tag::TransportHeaders8);
        if (!headers)
            continue;
        Item msg = f.Message(i);
        ASSERT_TRUE(msg);
        // The value must exceed 8192 bytes for this test to cover a value of that size.
        ASSERT_GT(headers->size(), 8192u);
        EXPECT_EQ(Text(msg.get(), 0x007D), *headers);
        return;
    }
    FAIL() << "the fixture has no message with transport headers";
}

// One instance is made for each fixture name, and each instance is named by that name.
INSTANTIATE_TEST_SUITE_P(Fixtures, LibpffReads, ::testing::ValuesIn(model::StoreFixtureNames()),
                         [](const auto& info) { return info.param; });
} // namespace
