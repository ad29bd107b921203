/*
 * Implements the fixture the store reader's tests share. RecordingTree keeps inserted items in a
 * vector and hands out each item's 1-based position, cast to a pointer, as its handle, so a null
 * handle means "no parent"; PathOf and Render follow those parent links. ReaderTest::TreeIds fills
 * a tree through a reader of its own to map display paths to the store and entry IDs the fill
 * records. Walk reopens one folder with those IDs in the caller's reader and collects its
 * statistics, and Summary turns the record into text to compare.
 */
#include "tests/store/reader_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace {
// Reverses InsertItem's cast: the handle's pointer value is the item's 1-based position in nodes.
size_t Index(TreeItemHandle item) { return reinterpret_cast<std::uintptr_t>(item); }
} // namespace

TreeItemHandle RecordingTree::InsertItem(const wxString& text, int image, TreeItemHandle parent)
{
    nodes.push_back({text, image, parent});
    // The size after the push is the new item's 1-based position, so the first item is handle 1
    // and null stays free to end the parent walks.
    return reinterpret_cast<TreeItemHandle>(static_cast<std::uintptr_t>(nodes.size()));
}

// A null handle gives Index 0, and 0 - 1 wraps to the largest size_t, so at() throws
// std::out_of_range, as it does for any handle never issued.
void RecordingTree::SetCheck(TreeItemHandle item, bool checked) { nodes.at(Index(item) - 1).checked = checked; }

const RecordingTree::Node& RecordingTree::At(TreeItemHandle item) const { return nodes.at(Index(item) - 1); }

wxString RecordingTree::PathOf(TreeItemHandle item) const
{
    wxString path;
    // Prepends each ancestor's text, so Inbox under Mailbox yields "Mailbox\Inbox\", always with a
    // trailing backslash.
    for (; item; item = At(item).parent)
        path = At(item).text + "\\" + path;
    return path;
}

std::string RecordingTree::Render() const
{
    std::ostringstream out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        int depth = 0;
        // Depth is the number of ancestors: a top-level item gets 0 spaces, its children 2.
        for (TreeItemHandle p = node.parent; p; p = At(p).parent)
            ++depth;
        out << std::string(2 * depth, ' ') << node.text.utf8_string() << " ["
            << (node.image == ITreeSink::kNoImage ? std::string("-") : std::to_string(node.image)) << "]"
            << (node.checked ? " x" : "") << "\n";
    }
    return out.str();
}

std::string Summary(const CFolderStats& r)
{
    std::ostringstream out;
    out << "items=" << r.GetItemCount() << " size=" << r.GetTotalSize() << " read=" << r.GetReadCount()
        << " unread=" << r.GetUnreadCount() << " att=" << r.GetAttachmentCount() << " emb=" << r.GetEmbeddedCount()
        << " short=" << r.GetShortcutCount() << " attsize=" << r.GetAttachmentSize() << "\ntypes:";
    for (const auto& t : *r.GetItemTypeList())
        out << " " << t->GetTypeName().utf8_string() << "=" << t->GetCountText().utf8_string();
    out << "\next:";
    for (const auto& t : *r.GetAttachmentTypeList())
        out << " " << t->GetTypeName().utf8_string() << "=" << t->GetCount() << "/" << t->GetTotalSize();
    out << "\nsenders:";
    for (const auto& s : *r.GetSenderList())
        out << " " << s->GetSenderName().utf8_string() << "|" << s->GetSenderEmail().utf8_string() << "="
            << s->GetMailCount() << "/" << s->GetMailSize() << "/" << s->GetAttachmentCount() << "/"
            << s->GetAttachmentSize();
    out << "\n";
    return out.str();
}

ReaderTest::ReaderTest(std::vector<model::StoreModel> stores, MemoryFaults faults)
    : server(std::move(stores), std::move(faults))
{
}

std::map<wxString, ReaderTest::FolderIds> ReaderTest::TreeIds()
{
    COutlookStore reader;
    EXPECT_TRUE(reader.Logon());
    RecordingTree tree;
    wxArrayString names, storeIds, entryIds;
    std::vector<TreeItemHandle> items;
    EXPECT_TRUE(reader.FillStoreTree(&tree, &names, &storeIds, &entryIds, &items));
    std::map<wxString, FolderIds> ids;
    for (size_t i = 0; i < items.size(); ++i)
        ids[tree.PathOf(items[i])] = {storeIds[i], entryIds[i]};
    return ids;
}

bool ReaderTest::Walk(COutlookStore& reader, const wxString& displayPath, CFolderStats& record, bool byPath)
{
    // at() throws when the tree has no such path; TreeIds also logs on with its own reader before
    // this one does.
    const FolderIds ids = TreeIds().at(displayPath);
    if (!reader.Logon() || !reader.OpenStore(ids.storeId))
        return false;
    CRdoFolder folder;
    // AfterFirst drops the store's name: "Mailbox\Inbox\" becomes "Inbox\". With byPath the entry
    // ID is left empty, so only the path can find the folder.
    if (!reader.GetFolder(displayPath.AfterFirst('\\'), &folder, "", byPath ? wxString() : ids.entryId))
        return false;
    record.SetFolderName(displayPath);
    reader.CollectFolderStatistics(folder, &record);
    return true;
}

std::string ReaderTest::WalkAll(const wxString& displayPath)
{
    COutlookStore reader;
    const wxArrayString none;
    reader.SetDateFilter(true, 0, &none, &none);
    CFolderStats record;
    EXPECT_TRUE(Walk(reader, displayPath, record));
    return Summary(record);
}
