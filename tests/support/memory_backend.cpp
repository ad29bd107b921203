/*
 * Serves model stores through the rdo source interfaces as an in-memory mail server for tests,
 * with faults injected per object. MemoryServer keeps a State of stores and MemoryFaults behind a
 * shared pointer. Every session, store, folder, message and attachment object it hands out shares
 * that pointer, so folders added through AddFolder and faults added through Faults() reach objects
 * already handed out. Objects hold their Place as indexes and walk the model again on each use.
 * Calls, fetches and property reads first ask the faults, keyed by object kind and name (store or
 * folder name, mail subject, attachment file name). The faults may throw BackendError, answer no
 * object, or run an OnFetch action.
 */
#include "tests/support/memory_backend.h"

#include "platform/rdo/dispids.h"
#include "platform/rdo/server.h"

#include <wx/strconv.h>

#include <cwctype>

using rdo::BackendError;
using rdo::ObjectKind;

struct MemoryServer::State {
    // Held by the server and by every object it creates, and lives as long as any of them does.
    std::vector<model::StoreModel> stores;
    MemoryFaults faults;
};

namespace {
using StatePtr = std::shared_ptr<MemoryServer::State>;

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

std::string Hex(const uint8_t* bytes, size_t count)
{
    // Writes each byte as two uppercase digits, high nibble first.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string Hex32(uint32_t value)
{
    // Bytes go out least significant first, so Hex32(1) is "01000000".
    const uint8_t bytes[] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return Hex(bytes, 4);
}

std::string AttachmentName(const model::AttachmentModel& a)
{
    const std::string longName = a.LongFileName();
    // Faults key attachments on this name: the long file name, or the short one when the long one
    // is empty.
    return longName.empty() ? a.FileName() : longName;
}

// A property by identifier, the exact tag first, as a MAPI store converts on request.
std::optional<rdo::PropValue> ReadProperty(const model::PropertyBag& bag, uint32_t tag)
{
    const auto& all = bag.All();
    auto found = all.find(tag);
    if (found == all.end()) {
        // With no exact tag, lower_bound on the id with a zero type gives the bag's first entry of
        // that id, of any type. A request for a Unicode string tag is then answered by an 8-bit
        // one of the same id, and the answer's type follows the stored value.
        found = all.lower_bound(tag & 0xFFFF0000u);
        if (found == all.end() || model::IdOf(found->first) != rdo::PropId(tag))
            return std::nullopt;
    }
    rdo::PropValue out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                out.type = rdo::PropType::Int32;
                out.integer = v;
            } else if constexpr (std::is_same_v<T, int64_t>) {
                out.type = rdo::PropType::Int64;
                out.integer = v;
            } else if constexpr (std::is_same_v<T, bool>) {
                out.type = rdo::PropType::Bool;
                out.integer = v ? 1 : 0;
            } else if constexpr (std::is_same_v<T, model::FileTime>) {
                out.type = rdo::PropType::Time;
                out.filetime = v.ticks;
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.type = rdo::PropType::String;
                // 8-bit texts in the store's code page, which for these stores is 1252.
                out.text = model::TypeOf(found->first) == model::PropType::String8
                               ? wxString(v.data(), wxCSConv(wxFONTENCODING_CP1252), v.size())
                               : FromUtf8(v);
            } else {
                // Any value type not matched above is returned as binary.
                out.type = rdo::PropType::Binary;
                out.binary = v;
            }
        },
        found->second);
    return out;
}

// Where an object of the model sits; resolved afresh on every use, since adding a folder can
// move the folders of a level in memory.
struct Place {
    StatePtr state;
    size_t store = 0;
    // Indexes, not pointers, so that a folder added to a level, which may reallocate that level's
    // vector, leaves the Place valid. at() throws std::out_of_range if an index no longer exists.
    std::vector<size_t> folderPath; // subfolder indexes from the root

    model::StoreModel& Store() const { return state->stores.at(store); }
    model::FolderModel& Folder() const
    {
        model::FolderModel* folder = &Store().root;
        for (size_t index : folderPath)
            folder = &folder->subfolders.at(index);
        return *folder;
    }
    const MemoryFaults& Faults() const { return state->faults; }
};

} // namespace

std::string InjectedCallFailure(DISPID id, const std::string& name)
{
    return "injected failure of call " + std::to_string(id) + " of '" + name + "'";
}

std::string InjectedFetchFailure(const std::string& name)
{
    return "injected failure to fetch '" + name + "'";
}

std::string InjectedPropertyFailure(uint32_t tag, const std::string& name)
{
    // The tag is printed least significant byte first: 0x0037001F gives "1F003700".
    return "injected failure to read property " + Hex32(tag) + " of '" + name + "'";
}

namespace {

// What the faults say of a call of the object named `name` or of a collection it owns.
rdo::CallOutcome Decide(const MemoryFaults& faults, ObjectKind kind, const std::string& name, DISPID id)
{
    // A call failure is checked before a no-object answer, so a call registered for both throws.
    if (faults.FailsCall(kind, name, id))
        throw BackendError(InjectedCallFailure(id, name));
    return faults.AnswersNoObject(kind, name, id) ? rdo::CallOutcome::NoObject : rdo::CallOutcome::Proceed;
}

void CheckFetch(const MemoryFaults& faults, ObjectKind kind, const std::string& name)
{
    // The OnFetch action runs before the failure check, so it runs even when the fetch is then
    // made to fail.
    faults.Fetching(kind, name);
    if (faults.FailsFetch(kind, name))
        throw BackendError(InjectedFetchFailure(name));
}

void CheckProperty(const MemoryFaults& faults, ObjectKind kind, const std::string& name, uint32_t tag)
{
    if (faults.FailsProperty(kind, name, tag))
        throw BackendError(InjectedPropertyFailure(tag, name));
}

class MemoryAttachment : public rdo::AttachmentSource, public rdo::CallHook {
public:
    MemoryAttachment(Place place, size_t item, size_t index) : m_place(std::move(place)), m_item(item), m_index(index) {}

    std::optional<rdo::PropValue> Property(uint32_t tag) override
    {
        const auto& attachment = Model();
        CheckProperty(m_place.Faults(), ObjectKind::Attachment, AttachmentName(attachment), tag);
        return ReadProperty(attachment.props, tag);
    }

    rdo::CallOutcome BeforeCall(ObjectKind kind, DISPID id) override
    {
        return Decide(m_place.Faults(), kind, AttachmentName(Model()), id);
    }

private:
    // The attachment is found through its folder, its mail's index and its own index on every use.
    const model::AttachmentModel& Model() const { return m_place.Folder().items.at(m_item).attachments.at(m_index); }

    Place m_place;
    size_t m_item, m_index;
};

class MemoryMessage : public rdo::MessageSource, public rdo::CallHook {
public:
    MemoryMessage(Place place, size_t index) : m_place(std::move(place)), m_index(index) {}

    std::optional<rdo::PropValue> Property(uint32_t tag) override
    {
        const auto& item = Model();
        // Mails are named by subject for faults, so mails that share a subject share their faults.
        CheckProperty(m_place.Faults(), ObjectKind::Item, item.Subject(), tag);
        return ReadProperty(item.props, tag);
    }

    int AttachmentCount() override { return static_cast<int>(Model().attachments.size()); }

    std::shared_ptr<rdo::AttachmentSource> Attachment(int index) override
    {
        // Both the fetch check and the returned object use the index; a bad index throws
        // out_of_range before any fault is asked.
        CheckFetch(m_place.Faults(), ObjectKind::Attachment, AttachmentName(Model().attachments.at(index)));
        return std::make_shared<MemoryAttachment>(m_place, m_index, static_cast<size_t>(index));
    }

    rdo::CallOutcome BeforeCall(ObjectKind kind, DISPID id) override
    {
        return Decide(m_place.Faults(), kind, Model().Subject(), id);
    }

private:
    const model::ItemModel& Model() const { return m_place.Folder().items.at(m_index); }

    Place m_place;
    size_t m_index;
};

bool SameNameIgnoringCase(const wxString& a, const wxString& b) { return a.CmpNoCase(b) == 0; }

class MemoryFolder : public rdo::FolderSource, public rdo::CallHook {
public:
    explicit MemoryFolder(Place place) : m_place(std::move(place)) {}

    wxString Name() override { return FromUtf8(m_place.Folder().name); }
    wxString ContainerClass() override { return FromUtf8(m_place.Folder().containerClass); }

    // Flags, the store's record key and the folder's place, so that IDs stay the same across
    // sessions and differ between folders.
    wxString EntryId() override
    {
        const auto& key = m_place.Store().recordKey;
        // The ID is "00000000", then the record key in hex, then Hex32 of each index on the
        // folder's path. The root has no indexes, and path {1, 0} adds "01000000" then "00000000".
        // AddFolder only appends, so folders already listed keep their IDs.
        std::string id = "00000000" + Hex(key.data(), key.size());
        for (size_t index : m_place.folderPath)
            id += Hex32(static_cast<uint32_t>(index));
        return id;
    }

    int SubFolderCount() override { return static_cast<int>(m_place.Folder().subfolders.size()); }

    std::shared_ptr<rdo::FolderSource> SubFolder(int index) override
    {
        CheckFetch(m_place.Faults(), ObjectKind::Folder, m_place.Folder().subfolders.at(index).name);
        return Child(static_cast<size_t>(index));
    }

    int ItemCount() override { return static_cast<int>(m_place.Folder().items.size()); }

    std::shared_ptr<rdo::MessageSource> Item(int index) override
    {
        CheckFetch(m_place.Faults(), ObjectKind::Item, m_place.Folder().items.at(index).Subject());
        return std::make_shared<MemoryMessage>(m_place, static_cast<size_t>(index));
    }

    // Gaps are keyed by folder name, so folders sharing a name share them.
    Gaps ReadGapParts(rdo::FolderList list) override { return m_place.Faults().ListGapPartsOf(m_place.Folder().name, list); }

    // Refuses, as a mail store does, a folder without a name or one whose name a sibling
    // already has.
    std::shared_ptr<rdo::FolderSource> AddFolder(const wxString& name, const wxString& containerClass) override
    {
        auto& folder = m_place.Folder();
        if (name.empty())
            throw BackendError("a folder needs a name");
        for (const auto& sub : folder.subfolders) {
            // Names are compared without regard to case after decoding the stored UTF-8, so
            // "inbox" clashes with "Inbox".
            if (SameNameIgnoringCase(FromUtf8(sub.name), name))
                throw BackendError("a folder named '" + std::string(name.utf8_str()) + "' already exists");
        }
        model::FolderModel added;
        added.name = name.utf8_string();
        added.containerClass = containerClass.utf8_string();
        folder.subfolders.push_back(std::move(added));
        // The new folder is the last subfolder, and the returned object points at it by that
        // index.
        return Child(folder.subfolders.size() - 1);
    }

    rdo::CallOutcome BeforeCall(ObjectKind kind, DISPID id) override
    {
        return Decide(m_place.Faults(), kind, m_place.Folder().name, id);
    }

    // This folder or the first below it whose entry ID is id.
    std::shared_ptr<MemoryFolder> Find(const wxString& id)
    {
        // Searches depth first in preorder, building a child object for each subfolder, so cost
        // grows with the number of folders before the match.
        if (EntryId() == id)
            return std::make_shared<MemoryFolder>(m_place);
        for (size_t i = 0; i < m_place.Folder().subfolders.size(); ++i) {
            if (auto found = Child(i)->Find(id))
                return found;
        }
        return nullptr;
    }

private:
    std::shared_ptr<MemoryFolder> Child(size_t index) const
    {
        Place child = m_place;
        child.folderPath.push_back(index);
        return std::make_shared<MemoryFolder>(std::move(child));
    }

    Place m_place;
};

class MemoryStore : public rdo::StoreSource, public rdo::CallHook {
public:
    explicit MemoryStore(Place place) : m_place(std::move(place)) {}

    wxString DisplayName() override { return FromUtf8(m_place.Store().displayName); }

    // The record key and the store's place in the server, since fixtures may share keys.
    wxString StoreId() override
    {
        const auto& key = m_place.Store().recordKey;
        // The store's index is added to the ID because two stores may share a record key.
        return Hex(key.data(), key.size()) + Hex32(static_cast<uint32_t>(m_place.store));
    }

    std::shared_ptr<rdo::FolderSource> RootFolder() override { return std::make_shared<MemoryFolder>(m_place); }

    std::shared_ptr<rdo::FolderSource> FolderByEntryId(const wxString& id) override
    {
        // The search starts from the root. The fetch fault is checked only on a match; an unknown
        // ID gives null without asking the faults.
        auto found = MemoryFolder(m_place).Find(id);
        if (found)
            CheckFetch(m_place.Faults(), ObjectKind::Folder, found->Name().utf8_string());
        return found;
    }

    rdo::CallOutcome BeforeCall(ObjectKind kind, DISPID id) override
    {
        return Decide(m_place.Faults(), kind, m_place.Store().displayName, id);
    }

private:
    Place m_place;
};

class MemorySession : public rdo::SessionSource, public rdo::CallHook {
public:
    explicit MemorySession(StatePtr state) : m_state(std::move(state)) {}

    int StoreCount() override { return static_cast<int>(m_state->stores.size()); }

    std::shared_ptr<rdo::StoreSource> Store(int index) override
    {
        CheckFetch(m_state->faults, ObjectKind::Store, m_state->stores.at(index).displayName);
        return std::make_shared<MemoryStore>(Place{m_state, static_cast<size_t>(index), {}});
    }

    std::shared_ptr<rdo::StoreSource> StoreById(const wxString& id) override
    {
        for (int i = 0; i < StoreCount(); ++i) {
            // Each store's ID is computed in turn, and only the matching store is checked for a
            // fetch fault.
            auto store = std::make_shared<MemoryStore>(Place{m_state, static_cast<size_t>(i), {}});
            if (store->StoreId() == id) {
                CheckFetch(m_state->faults, ObjectKind::Store, m_state->stores[i].displayName);
                return store;
            }
        }
        return nullptr;
    }

    // Session calls are keyed with an empty name.
    rdo::CallOutcome BeforeCall(ObjectKind kind, DISPID id) override { return Decide(m_state->faults, kind, "", id); }

private:
    StatePtr m_state;
};
} // namespace

MemoryFaults& MemoryFaults::FailCall(ObjectKind kind, const std::string& name, DISPID id)
{
    // Keys are (what, kind, name, code), so adding the same fault twice is harmless.
    m_keys.emplace(What::Call, kind, name, id);
    return *this;
}

MemoryFaults& MemoryFaults::NoObject(ObjectKind kind, const std::string& name, DISPID id)
{
    m_keys.emplace(What::NoObject, kind, name, id);
    return *this;
}

MemoryFaults& MemoryFaults::FailProperty(ObjectKind kind, const std::string& name, uint32_t tag)
{
    // Keyed by property id alone, so reads of that id fail whatever type the tag asks for.
    m_keys.emplace(What::Property, kind, name, rdo::PropId(tag));
    return *this;
}

MemoryFaults& MemoryFaults::FailFetch(ObjectKind kind, const std::string& name)
{
    m_keys.emplace(What::Fetch, kind, name, 0);
    return *this;
}

MemoryFaults& MemoryFaults::OnFetch(ObjectKind kind, const std::string& name, std::function<void()> action)
{
    // One action per kind and name; a later call replaces the earlier action.
    m_onFetch[{kind, name}] = std::move(action);
    return *this;
}

void MemoryFaults::Fetching(ObjectKind kind, const std::string& name) const
{
    const auto found = m_onFetch.find({kind, name});
    if (found != m_onFetch.end() && found->second)
        found->second();
}

bool MemoryFaults::Has(What what, ObjectKind kind, const std::string& name, int64_t code) const
{
    // Skips building a key when no fault is set.
    return !m_keys.empty() && m_keys.count(Key(what, kind, name, code)) != 0;
}

bool MemoryFaults::FailsCall(ObjectKind kind, const std::string& name, DISPID id) const
{
    return Has(What::Call, kind, name, id);
}

bool MemoryFaults::AnswersNoObject(ObjectKind kind, const std::string& name, DISPID id) const
{
    return Has(What::NoObject, kind, name, id);
}

bool MemoryFaults::FailsProperty(ObjectKind kind, const std::string& name, uint32_t tag) const
{
    return Has(What::Property, kind, name, rdo::PropId(tag));
}

MemoryFaults& MemoryFaults::ListGaps(const std::string& folder, rdo::FolderList list, std::string text)
{
    m_listGaps[{folder, list}] = std::move(text);
    return *this;
}

MemoryFaults& MemoryFaults::ListGapPart(const std::string& folder, rdo::FolderList list, int kind, std::string cause)
{
    rdo::FolderSource::Gaps& gaps = m_listGapParts[{folder, list}];
    (kind == 0 ? gaps.missing : kind == 1 ? gaps.storeDamage : gaps.damagedPart) = cause;
    m_listGaps[{folder, list}] = std::move(cause);
    return *this;
}

rdo::FolderSource::Gaps MemoryFaults::ListGapPartsOf(const std::string& folder, rdo::FolderList list) const
{
    if (const auto parts = m_listGapParts.find({folder, list}); parts != m_listGapParts.end())
        return parts->second;
    // Without parts, the ListGaps text fills Gaps' first field and the other two stay empty.
    return {ListGapsOf(folder, list), {}, {}};
}

std::string MemoryFaults::ListGapsOf(const std::string& folder, rdo::FolderList list) const
{
    const auto found = m_listGaps.find({folder, list});
    return found == m_listGaps.end() ? std::string() : found->second;
}

bool MemoryFaults::FailsFetch(ObjectKind kind, const std::string& name) const
{
    return Has(What::Fetch, kind, name, 0);
}

MemoryServer::MemoryServer(std::vector<model::StoreModel> stores, MemoryFaults faults)
    : m_state(std::make_shared<State>(State{std::move(stores), std::move(faults)}))
{
}

MemoryServer::MemoryServer(model::StoreModel store, MemoryFaults faults)
    : MemoryServer(std::vector<model::StoreModel>{std::move(store)}, std::move(faults))
{
}

IDispatch* MemoryServer::operator()() const
{
    // Each call makes a new session object. The factory throws when the faults fail the logon
    // call, keyed Session, empty name and SessionLogon; otherwise it returns a session over the
    // same state.
    return rdo::NewSessionObject([state = m_state]() -> std::shared_ptr<rdo::SessionSource> {
        if (state->faults.FailsCall(ObjectKind::Session, "", rdo::dispid::SessionLogon))
            throw BackendError("injected failure of the logon");
        return std::make_shared<MemorySession>(state);
    });
}

const std::vector<model::StoreModel>& MemoryServer::Stores() const { return m_state->stores; }
// Faults added here after sessions exist apply to those sessions too, since all of them share this
// state.
MemoryFaults& MemoryServer::Faults() { return m_state->faults; }
