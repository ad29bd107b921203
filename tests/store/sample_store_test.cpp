// The sample mailbox written as a PST file and read back through the file backend: for every
// folder the walk counts what the store model says it holds.
#include "tests/store/reader_fixture.h"

#include "platform/rdo/pff_session.h"
#include "platform/rdo/server.h"
#include "tests/rdo/pff_samples.h"
#include "tests/report/report_test_files.h"
#include "tests/support/pst_writer.h"
#include "tests/support/sample_stores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

using namespace model;

namespace {

const wxString kUnknown = "Unknown...";

wxString Text(const PropertyBag& props, PropTag tag)
{
    return wxString::FromUTF8(props.AnyString(IdOf(tag)).value_or(""));
}

// The sender as the report should name it: the SMTP address of an SMTP sender, else the
// address of the From header, else the address the sender text carries.
std::pair<wxString, wxString> ExpectedSender(const ItemModel& item)
{
    const wxString name = Text(item.props, tag::SenderName);
    wxString type = Text(item.props, tag::SenderAddrType);
    if (type.Trim(true).Trim(false).IsSameAs("SMTP", false))
        return {name, Text(item.props, tag::SenderEmail)};
    static const std::regex from(R"((?:^|\n)From:[^\r\n]*?<?([^<>\s]+@[^<>\s]+)>?\r?\n)", std::regex::icase);
    std::smatch found;
    const std::string headers = item.props.AnyString(IdOf(tag::TransportHeaders8)).value_or("");
    if (std::regex_search(headers, found, from))
        return {name, wxString::FromUTF8(found[1].str()).Lower()};
    wxString address = Text(item.props, tag::SenderSmtp);
    if (address.empty())
        address = Text(item.props, tag::SenderEmail);
    if (!address.empty())
        address = name.empty() ? address : address.Lower();
    return {name, address};
}

wxString ExpectedAttachmentType(const AttachmentModel& attachment)
{
    std::string type = attachment.Extension();
    if (type.empty()) {
        const std::string name = attachment.LongFileName().empty() ? attachment.FileName() : attachment.LongFileName();
        const size_t dot = name.rfind('.');
        type = dot == std::string::npos ? name : name.substr(dot);
    }
    return type.empty() ? kUnknown : wxString::FromUTF8(type);
}

wxString ExpectedItemType(const std::string& messageClass)
{
    static const std::map<wxString, wxString> types = {
        {"IPM.ACTIVITY", "Journal"}, {"IPM.JOURNAL", "Journal"}, {"IPM.STICKYNOTE", "StickyNote"},
        {"IPM.CONTACT", "Contact"},  {"IPM.APPOINTMENT", "Appointment"}, {"IPM.TASK", "Task"},
    };
    const auto found = types.find(wxString::FromUTF8(messageClass).Upper());
    return found == types.end() ? "Email" : found->second;
}

// Every item of the folder counted, straight from the model.
std::string ExpectedSummary(const FolderModel& folder)
{
    CFolderStats record;
    for (const ItemModel& item : folder.items) {
        const std::uint64_t size = static_cast<std::uint64_t>(std::max(item.Size(), 0));
        record.AddItemCount(1);
        record.AddTotalSize(size);
        CItemTypeStats type;
        type.SetTypeName(ExpectedItemType(item.MessageClass()));
        record.AddItemType(&type);
        if (item.IsRead())
            record.AddReadCount(1);
        else
            record.AddUnreadCount(1);
        record.AddAttachmentCount(static_cast<int>(item.attachments.size()));
        std::uint64_t attachmentTotal = 0;
        for (const AttachmentModel& attachment : item.attachments) {
            const AttachMethod method = attachment.Method();
            if (method == AttachMethod::EmbeddedMessage)
                record.AddEmbeddedCount(1);
            else if (method == AttachMethod::ByReference || method == AttachMethod::ByReferenceResolve ||
                     method == AttachMethod::ByReferenceOnly)
                record.AddShortcutCount(1);
            const std::uint64_t attachmentSize = static_cast<std::uint64_t>(std::max(attachment.Size(), 0));
            attachmentTotal += attachmentSize;
            CAttachmentTypeStats attachmentType;
            attachmentType.SetTypeName(ExpectedAttachmentType(attachment));
            attachmentType.AddTotalSize(attachmentSize);
            record.AddAttachmentType(&attachmentType);
        }
        record.AddAttachmentSize(attachmentTotal);
        const auto [name, address] = ExpectedSender(item);
        CSenderStats sender;
        sender.SetSenderName(name.empty() ? kUnknown : name);
        sender.SetSenderEmail(address.empty() ? kUnknown : address);
        sender.AddMailSize(size);
        sender.AddAttachmentCount(static_cast<int>(item.attachments.size()));
        sender.AddAttachmentSize(attachmentTotal);
        record.AddSender(&sender);
    }
    return Summary(record);
}

// The model's folders by display path, depth first.
void FolderPaths(const FolderModel& folder, const wxString& path, std::vector<std::pair<wxString, const FolderModel*>>& out)
{
    for (const FolderModel& sub : folder.subfolders) {
        const wxString subPath = path + wxString::FromUTF8(sub.name) + "\\";
        out.emplace_back(subPath, &sub);
        FolderPaths(sub, subPath, out);
    }
}

struct Tree {
    RecordingTree tree;
    wxArrayString names, storeIds, entryIds;
    std::vector<TreeItemHandle> items;
};

// The store tree as the main dialog fills it.
Tree FillTree()
{
    Tree fill;
    COutlookStore reader;
    EXPECT_TRUE(reader.Logon());
    EXPECT_TRUE(reader.FillStoreTree(&fill.tree, &fill.names, &fill.storeIds, &fill.entryIds, &fill.items));
    return fill;
}

// Logs on, opens the folder's store and the folder, and walks it into record with every item
// counted; false when the folder was not found.
bool WalkFolder(const wxString& storeId, const wxString& folderPath, const wxString& entryId, CFolderStats& record)
{
    COutlookStore reader;
    const wxArrayString none;
    reader.SetDateFilter(true, 0, &none, &none);
    CRdoFolder folder;
    if (!reader.Logon() || !reader.OpenStore(storeId) || !reader.GetFolder(folderPath, &folder, "", entryId))
        return false;
    reader.CollectFolderStatistics(folder, &record);
    return true;
}

enum class Backend { Memory, File };

// The sample mailbox served by the memory backend, or written as a PST file and served by the
// file backend.
class SampleStore : public LeakCheckedTest {
protected:
    explicit SampleStore(Backend backend) : backend(backend)
    {
        if (backend == Backend::Memory)
            return;
        pst::WriteStore(mailbox, file);
        rdo::ProfileEntry entry;
        entry.path = wxString::FromUTF8(file);
        entries.push_back(entry);
    }

    std::function<IDispatch*()> Server()
    {
        if (backend == Backend::Memory)
            return MemoryServer(mailbox);
        return [this] { return rdo::NewSessionObject([this] { return std::make_shared<rdo::PffSession>(entries); }); };
    }

    // The folder walked with every item counted, as a summary.
    static std::string Walk(const wxString& storeId, const wxString& folderPath, const wxString& entryId)
    {
        CFolderStats record;
        return WalkFolder(storeId, folderPath, entryId, record) ? Summary(record) : "(not found)";
    }

    // Every folder of the tree, found by its entry ID and by its path, walks into the figures
    // the model gives it.
    void CheckEveryFolder()
    {
        const Tree fill = FillTree();
        ASSERT_EQ(fill.names.size(), 1u);
        std::vector<std::pair<wxString, const FolderModel*>> expected;
        FolderPaths(mailbox.root, fill.names[0] + "\\", expected);
        ASSERT_EQ(fill.items.size(), expected.size());
        size_t itemsSeen = 0;
        for (size_t i = 0; i < fill.items.size(); ++i) {
            const wxString path = fill.tree.PathOf(fill.items[i]);
            SCOPED_TRACE(path.utf8_string());
            ASSERT_EQ(path, expected[i].first);
            const std::string summary = ExpectedSummary(*expected[i].second);
            EXPECT_EQ(Walk(fill.storeIds[i], "", fill.entryIds[i]), summary) << "by entry ID";
            EXPECT_EQ(Walk(fill.storeIds[i], path.AfterFirst('\\'), ""), summary) << "by path";
            itemsSeen += expected[i].second->items.size();
        }
        EXPECT_GT(itemsSeen, 100u) << "the sample is meant to be a realistic mailbox";
    }

    const Backend backend;
    ScopedOleInit ole;
    ScopedTimeZone utc{"UTC"};
    TempDir folder;
    const std::string file = folder.File("Sample Mailbox.pst");
    const StoreModel mailbox = SampleMailbox(FileTime::Utc(2026, 6, 1, 12));
    std::vector<rdo::ProfileEntry> entries;
    ScopedAutomationClass registration{L"Redemption.RDOSession", Server()};
};

class SampleInMemory : public SampleStore {
protected:
    SampleInMemory() : SampleStore(Backend::Memory) {}
};

class SampleOnFile : public SampleStore {
protected:
    SampleOnFile() : SampleStore(Backend::File) {}
};

// Every folder of a store below its root with its display path, depth first, and the sender
// names its items carry as the store gives them ("Unknown..." for none); an item that cannot be
// read is left out, as the walk leaves it out.
using FolderSenderNames = std::vector<std::pair<wxString, std::set<std::string>>>;
void StoredSenderNames(rdo::FolderSource& folder, const wxString& path, FolderSenderNames& out)
{
    for (int i = 0; i < folder.SubFolderCount(); ++i) {
        const std::shared_ptr<rdo::FolderSource> sub = folder.SubFolder(i);
        const wxString subPath = path + sub->Name() + "\\";
        std::set<std::string> names;
        for (int k = 0; k < sub->ItemCount(); ++k) {
            try {
                const std::optional<rdo::PropValue> name = sub->Item(k)->Property(tag::SenderName);
                names.insert((name && !name->text.empty() ? name->text : kUnknown).utf8_string());
            } catch (const rdo::BackendError&) {
            }
        }
        out.emplace_back(subPath, std::move(names));
        StoredSenderNames(*sub, subPath, out);
    }
}

// Stores that other programs wrote, one at a time in a profile of its own.
class RealSample : public LeakCheckedTest {
protected:
    void SetUp() override { PEL_SKIP_WITHOUT_SAMPLES(); }

    ScopedOleInit ole;
    ScopedTimeZone utc{"UTC"};
};

} // namespace

// Generated mail data gives a dozen senders one placeholder address; a mailbox's owner sends
// itself tests under the address of others. Every name still has its row in every folder.
TEST_F(RealSample, EveryFolderListsEverySenderNameItsItemsCarry)
{
    for (const char* sample : {"pstdatagen_backup.pst", "aspose-net_Outlook.pst", "aspose-net_Test_part1.pst",
                               "pstsdk_sample2_ansi.pst", "tghanem_user1@test.lab.pst"}) {
        SCOPED_TRACE(sample);
        const std::vector<rdo::ProfileEntry> entries{SampleEntry(sample)};
        FolderSenderNames expected;
        {
            rdo::PffSession session(entries);
            const std::shared_ptr<rdo::StoreSource> store = session.Store(0);
            StoredSenderNames(*store->RootFolder(), store->DisplayName() + "\\", expected);
        }
        const ScopedAutomationClass registration{L"Redemption.RDOSession", [&] {
            return rdo::NewSessionObject([&] { return std::make_shared<rdo::PffSession>(entries); });
        }};
        const Tree fill = FillTree();
        ASSERT_EQ(fill.items.size(), expected.size());
        size_t names = 0;
        for (size_t i = 0; i < fill.items.size(); ++i) {
            const std::string path = expected[i].first.utf8_string();
            ASSERT_EQ(fill.tree.PathOf(fill.items[i]).utf8_string(), path);
            CFolderStats record;
            ASSERT_TRUE(WalkFolder(fill.storeIds[i], "", fill.entryIds[i], record)) << path;
            std::set<std::string> listed;
            for (const auto& sender : *record.GetSenderList())
                listed.insert(sender->GetSenderName().utf8_string());
            EXPECT_EQ(listed, expected[i].second) << path;
            names += listed.size();
        }
        EXPECT_GT(names, 0u);
    }
}

TEST_F(SampleInMemory, EveryFolderHoldsWhatTheModelSays) { CheckEveryFolder(); }

TEST_F(SampleOnFile, EveryFolderHoldsWhatTheModelSays) { CheckEveryFolder(); }

TEST_F(SampleOnFile, TheStoreRefusesNewFoldersAndTheOpenFindsNothing)
{
    const Tree fill = FillTree();
    ASSERT_FALSE(fill.storeIds.empty());
    const std::string before = ReadBytes(file);
    EXPECT_EQ(Walk(fill.storeIds[0], "Inbox\\No such folder\\", "00DEAD"), "(not found)");
    EXPECT_EQ(ReadBytes(file), before);
}
