// Reads everything of a backend session that the statistics walk and the tree fill read, each
// read guarded on its own, and tallies what came back.
#pragma once

#include "platform/rdo/backend.h"
#include "platform/rdo/pff_session.h"

#include <functional>
#include <string>
#include <vector>

namespace walk {

// Counts filled by one Walker across everything it walks; each caught BackendError adds one to
// failures and one text to errors, so the two stay the same length.
struct Tally {
    int stores = 0;
    int storesWithoutTree = 0; // RootFolder answered none
    int folders = 0;
    int items = 0;
    int unread = 0;       // items whose message flags lack the read bit
    int attachments = 0;
    int embedded = 0;     // attachments by method 5
    int unreadable = 0;   // items of which every property read failed
    int failures = 0;     // reads that threw BackendError
    // Of those, the ones a report names because they leave something out: a store, its top
    // folder, a folder's subfolder or item list, a subfolder, an item.
    int named = 0;
    // One entry per item whose subject read succeeded, in walk order.
    std::vector<wxString> subjects;
    // The root folder itself is not listed, because Store walks it with counted set to false.
    std::vector<wxString> folderNames; // every folder below each root, depth first
    std::vector<std::string> errors;
};

// Item reads the first eight of these tags (kSubject, the six in its loop and kMessageFlags),
// matching kItemReads; the last four are read from attachments.
constexpr uint32_t kSubject = 0x0037001F;
constexpr uint32_t kMessageClass = 0x001A001F;
constexpr uint32_t kSenderName = 0x0C1A001F;
constexpr uint32_t kSenderEmail = 0x0C1F001F;
constexpr uint32_t kHeaders = 0x007D001E;
constexpr uint32_t kMessageFlags = 0x0E070003;
constexpr uint32_t kMessageSize = 0x0E080003;
constexpr uint32_t kDeliveryTime = 0x0E060040;
constexpr uint32_t kAttachMethod = 0x37050003;
constexpr uint32_t kAttachSize = 0x0E200003;
constexpr uint32_t kAttachLongName = 0x3707001F;
constexpr uint32_t kAttachExtension = 0x3703001F;

class Walker {
public:
    // Stores are walked by index from 0 to StoreCount()-1; a failed count gives zero stores and is
    // not named. The outer guard catches a throw from session.Store(i) and counts it as named.
    // Reads inside Store are guarded on their own. m_tally is never reset, so a second call adds
    // to the first and returns the sum.
    Tally Session(rdo::SessionSource& session)
    {
        int stores = Guard([&] { return session.StoreCount(); }, 0);
        for (int i = 0; i < stores; ++i) {
            Guard([&] {
                Store(*session.Store(i));
                return 0;
            }, 0, nullptr, kNamed);
        }
        return m_tally;
    }

    const Tally& Result() const { return m_tally; }

    // Display name and store id are read only so their failures are counted; their values are
    // dropped.
    void Store(rdo::StoreSource& store)
    {
        ++m_tally.stores;
        Guard([&] { return store.DisplayName(); }, wxString());
        Guard([&] { return store.StoreId(); }, wxString());
        bool failed = false;
        // RootFolder answers null both when it throws and when there is no tree; failed tells the
        // two apart. Guard already counted a throw as a failure, and it is named below because
        // this call passes no named flag.
        std::shared_ptr<rdo::FolderSource> root = Guard([&] { return store.RootFolder(); }, nullptr, &failed);
        if (root) {
            Folder(*root, false);
        } else if (failed) {
            ++m_tally.named;
        } else {
            ++m_tally.storesWithoutTree;
            ++m_tally.named;
        }
    }

    // counted is false only for a store's root, so the root is neither tallied as a folder nor
    // named. The name is read first, so folderNames comes out in preorder, and a failed Name read
    // still pushes an empty string.
    void Folder(rdo::FolderSource& folder, bool counted = true)
    {
        if (counted) {
            ++m_tally.folders;
            m_tally.folderNames.push_back(Guard([&] { return folder.Name(); }, wxString()));
        }
        Guard([&] { return folder.ContainerClass(); }, wxString());
        Guard([&] { return folder.EntryId(); }, wxString());
        // A failed item count yields zero and skips the whole list, so it is named. A failed
        // Item(i) skips only that item, is also named, and does not stop the loop.
        int items = Guard([&] { return folder.ItemCount(); }, 0, nullptr, kNamed);
        for (int i = 0; i < items; ++i) {
            if (std::shared_ptr<rdo::MessageSource> item = Guard([&] { return folder.Item(i); }, nullptr, nullptr, kNamed))
                Item(*item);
        }
        int subFolders = Guard([&] { return folder.SubFolderCount(); }, 0, nullptr, kNamed);
        for (int i = 0; i < subFolders; ++i) {
            if (std::shared_ptr<rdo::FolderSource> sub = Guard([&] { return folder.SubFolder(i); }, nullptr, nullptr, kNamed))
                Folder(*sub);
        }
    }

private:
    static constexpr int kItemReads = 8;

    // failuresBefore lets the item find out whether all eight of its property reads failed. If,
    // say, failures was 3 and reached 11, the difference of 8 marks the item unreadable. The
    // attachment reads come after this check, so their failures never make an item unreadable.
    void Item(rdo::MessageSource& item)
    {
        ++m_tally.items;
        const int failuresBefore = m_tally.failures;
        if (auto subject = Read(item, kSubject))
            m_tally.subjects.push_back(subject->text);
        for (uint32_t tag : {kMessageClass, kSenderName, kSenderEmail, kHeaders, kMessageSize, kDeliveryTime})
            Read(item, tag);
        // Bit 0 of the flags decides: flags 0 counts as unread, flags 1 does not. A failed read
        // counts as neither.
        if (auto flags = Read(item, kMessageFlags); flags && (flags->integer & 1) == 0)
            ++m_tally.unread;
        if (m_tally.failures - failuresBefore == kItemReads)
            ++m_tally.unreadable;
        // Failures of the attachment count or of one attachment are tallied, but not named.
        int attachments = Guard([&] { return item.AttachmentCount(); }, 0);
        for (int i = 0; i < attachments; ++i) {
            std::shared_ptr<rdo::AttachmentSource> attachment = Guard([&] { return item.Attachment(i); }, nullptr);
            if (!attachment)
                continue;
            ++m_tally.attachments;
            if (auto method = Read(*attachment, kAttachMethod); method && method->integer == 5)
                ++m_tally.embedded;
            for (uint32_t tag : {kAttachSize, kAttachLongName, kAttachExtension})
                Read(*attachment, tag);
        }
    }

    // A BackendError from Property becomes an empty optional. Any source with Property(uint32_t)
    // fits, both messages and attachments.
    template <class Source>
    std::optional<rdo::PropValue> Read(Source& source, uint32_t tag)
    {
        return Guard([&] { return source.Property(tag); }, std::optional<rdo::PropValue>());
    }

    static constexpr bool kNamed = true;

    // Only rdo::BackendError is caught; any other exception passes through. The result type is the
    // type read() returns, so fallback must convert to it, as nullptr does to a shared_ptr. On
    // failure the failure and its text are recorded, then named and *failed are set if asked for.
    template <class Read, class Value>
    auto Guard(Read read, Value fallback, bool* failed = nullptr, bool named = false) -> decltype(read())
    {
        try {
            return read();
        } catch (const rdo::BackendError& e) {
            if (named)
                ++m_tally.named;
            if (failed)
                *failed = true;
            ++m_tally.failures;
            m_tally.errors.push_back(e.what());
            return fallback;
        }
    }

    Tally m_tally;
};

// The walk of one store file through the file backend, in a session of its own.
inline Tally OfFile(const std::string& path, int codePage = 1252)
{
    // The profile holds only this path, converted from UTF-8, with its code page. The Walker is
    // new, so the tally starts at zero.
    rdo::ProfileEntry entry;
    entry.path = wxString::FromUTF8(path);
    entry.codePage = codePage;
    rdo::PffSession session({entry});
    return Walker().Session(session);
}

} // namespace walk
