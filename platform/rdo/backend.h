// What the store server needs of a store: folders, items and attachments as property bags.
// Two backends implement it: PST/OST files through libpff, and an in-memory store for tests.
// Everything the server derives (unread flag, item date, sender text, attachment type, default
// item class) is computed from these properties once, in the server, for both backends.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rdo {

// A read or an operation the store cannot carry out (corrupt data, refused change, missing file).
// what() names the object that failed and the cause; Cause() is the cause alone (no internal
// numbers, no store file), which is what the server hands its callers: they know the object.
class BackendError : public std::runtime_error {
public:
    explicit BackendError(const std::string& message) : std::runtime_error(message), m_cause(message) {}
    explicit BackendError(const char* message) : BackendError(std::string(message)) {}
    BackendError(const std::string& object, const std::string& cause)
        : std::runtime_error(object + ": " + cause), m_cause(cause)
    {
    }
    // message as it is, and a cause worded apart from it (where message names internal numbers).
    static BackendError WithCause(const std::string& message, const std::string& cause)
    {
        BackendError error(message);
        error.m_cause = cause;
        return error;
    }
    const std::string& Cause() const { return m_cause; }

protected:
    void SetCause(std::string cause) { m_cause = std::move(cause); }

private:
    std::string m_cause;
};

// A subfolder refused because its row names a folder listed elsewhere (or none at all): the
// refusal hides no folder below it. The row's name, when it could be read, names its stand-in.
class ListedElsewhere : public BackendError {
public:
    using BackendError::BackendError;
    static ListedElsewhere WithCause(const std::string& message, const std::string& cause)
    {
        ListedElsewhere error(message);
        error.SetCause(cause);
        return error;
    }
    std::optional<wxString> rowName;
};

// A subfolder not handed out, with all that lies below it, for a reason of the pass rather than of
// the folder (the depth read, the path limit, the pass's budget): its list counts such refusals
// and names them once, instead of standing in for each.
class SubtreeRefused : public BackendError {
public:
    using BackendError::BackendError;
};

enum class PropType { Int32, Int64, Bool, Time, String, Binary };

struct PropValue {
    PropType type = PropType::Int32;
    int64_t integer = 0;   // Int32, Int64, Bool (0 or 1)
    uint64_t filetime = 0; // Time: 100 ns units since 1601-01-01 UTC
    wxString text;         // String (8-bit strings already decoded with the store's code page)
    std::vector<uint8_t> binary;
};

// Property tags: the upper 16 bits name the property, the lower 16 its type. Sources match a
// request by the property's identifier alone, so 0x007D001E finds headers stored as Unicode too.
constexpr uint16_t PropId(uint32_t tag) { return static_cast<uint16_t>(tag >> 16); }

class AttachmentSource {
public:
    virtual ~AttachmentSource() = default;
    // nullopt: the attachment has no such property. Throws BackendError when it cannot be read.
    virtual std::optional<PropValue> Property(uint32_t tag) = 0;
};

class MessageSource {
public:
    virtual ~MessageSource() = default;
    virtual std::optional<PropValue> Property(uint32_t tag) = 0;
    virtual int AttachmentCount() = 0;
    // index counts from 0; throws BackendError when the attachment cannot be read.
    virtual std::shared_ptr<AttachmentSource> Attachment(int index) = 0;
};

// The two lists of a folder.
enum class FolderList { Items, SubFolders };

class FolderSource {
public:
    virtual ~FolderSource() = default;
    virtual wxString Name() = 0;
    virtual wxString ContainerClass() = 0; // "" when the folder has none
    virtual wxString EntryId() = 0;
    virtual int SubFolderCount() = 0;
    virtual std::shared_ptr<FolderSource> SubFolder(int index) = 0;
    virtual int ItemCount() = 0;
    virtual std::shared_ptr<MessageSource> Item(int index) = 0;
    // What the list could not vouch for although no read of it failed, by kind, each part the
    // cause alone ("" when none), for callers that word it. Asked after the list was walked.
    struct Gaps {
        std::string missing;     // entries may be missing, or the list could not be read to its end
        std::string storeDamage; // subfolders of a store whose own properties cannot be read
        std::string damagedPart; // entries read through a part of the file that could not be checked
        std::string unread;      // the folder itself could not be read: none of its subfolders is listed
    };
    virtual Gaps ReadGapParts(FolderList) { return {}; }
    // Why this folder is a stand-in for one that could not be handed out ("" for a folder).
    virtual std::string Refusal() { return {}; }
    // Creates a subfolder; throws BackendError when the store refuses (file stores always do).
    virtual std::shared_ptr<FolderSource> AddFolder(const wxString& name, const wxString& containerClass) = 0;
};

class StoreSource {
public:
    virtual ~StoreSource() = default;
    virtual wxString DisplayName() = 0;
    virtual wxString StoreId() = 0;
    // The file the store is read from; "" for a store that has none.
    virtual wxString FilePath() { return wxString(); }
    // null: the store has no folder tree.
    virtual std::shared_ptr<FolderSource> RootFolder() = 0;
    // null: no folder of this store has that entry ID.
    virtual std::shared_ptr<FolderSource> FolderByEntryId(const wxString& entryId) = 0;
};

// The stores one logon opens. Used by one session, on one thread.
class SessionSource {
public:
    virtual ~SessionSource() = default;
    virtual int StoreCount() = 0;
    // index counts from 0; throws BackendError when that store cannot be opened.
    virtual std::shared_ptr<StoreSource> Store(int index) = 0;
    // null: no store of the session has that store ID.
    virtual std::shared_ptr<StoreSource> StoreById(const wxString& storeId) = 0;
};

} // namespace rdo
