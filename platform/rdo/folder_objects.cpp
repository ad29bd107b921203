// A store, a folder, a folder's subfolders (walked first/next, and added to) and its items.
#include "platform/rdo/dispids.h"
#include "platform/rdo/objects.h"
#include "platform/rdo/property_values.h"
#include "platform/rdo/server_object.h"

#include <algorithm>
#include <string>

namespace rdo {

namespace {
// Wraps store and folder sources as dispatch objects: a store, a folder, a folder's subfolder list
// and its item list. Each class lists the DISPIDs it answers, with their kind and argument types,
// in a member table, and answers them in Call; any other ID gets DISP_E_MEMBERNOTFOUND. The store
// object hands out its root folder or one found by entry ID. A folder hands out an items object
// and a subfolders object, both backed by the same FolderSource, and the subfolders object carries
// the store along so the folders it yields can answer FolderStoreID. Subfolders are walked with
// GetFirst, then GetNext until it yields no object.
const std::vector<MemberDef> kStoreMembers = {
    {dispid::StoreDisplayName, kGet, {}},
    {dispid::StoreRootFolder, kGet, {}, true},
    {dispid::StoreOpenFolderByEntryID, kMethod, {VT_BSTR, VT_I4}, true},
    {dispid::StoreFilePath, kGet, {}},
};

const std::vector<MemberDef> kFolderMembers = {
    {dispid::FolderName, kGet, {}},
    {dispid::FolderDefaultItemClass, kGet, {}},
    {dispid::FolderEntryID, kGet, {}},
    {dispid::FolderStoreID, kGet, {}},
    {dispid::FolderItems, kGet, {}, true},
    {dispid::FolderFolders, kGet, {}, true},
    {dispid::FolderRefusal, kGet, {}},
};

const std::vector<MemberDef> kFoldersMembers = {
    {dispid::FoldersGetFirst, kMethod, {}, true},
    {dispid::FoldersGetNext, kMethod, {}, true},
    {dispid::FoldersAdd, kMethod, {VT_BSTR, VT_BSTR}, true}, // name, folder class
    {dispid::FoldersReadGapPart, kGet, {VT_I4}},
    {dispid::FoldersRefusedCount, kGet, {}},
};

const std::vector<MemberDef> kItemsMembers = {
    {dispid::ItemsCount, kGet, {}},
    {dispid::ItemsItem, kMethod, {VT_I4}, true},
    {dispid::ItemsReadGapPart, kGet, {VT_I4}},
};

// Kind 4, the subfolders a walk of the list refused with what lies below them, is the list
// object's own: refused is its first cause.
HRESULT ReturnReadGapPart(VARIANT* result, FolderSource& folder, FolderList list, int32_t kind,
                          const std::string& refused = {})
{
    // The gaps are asked of the folder on each call, so they describe the list as read up to now;
    // kind 4 never comes from the folder.
    const FolderSource::Gaps gaps = folder.ReadGapParts(list);
    // Kinds outside 0 to 4 give an empty string rather than an error: kind 7, for example, returns
    // "".
    const std::string& text = kind == 0   ? gaps.missing
                              : kind == 1 ? gaps.storeDamage
                              : kind == 2 ? gaps.damagedPart
                              : kind == 3 ? gaps.unread
                              : kind == 4 ? refused
                                          : "";
    // Causes are held as UTF-8 and converted here for the caller.
    return ReturnString(result, wxString::FromUTF8(text.data(), text.size()));
}

HRESULT ReturnUtf8(VARIANT* result, const std::string& text)
{
    return ReturnString(result, wxString::FromUTF8(text.data(), text.size()));
}

class StoreObject : public SourceObject<StoreSource> {
public:
    explicit StoreObject(std::shared_ptr<StoreSource> store)
        : SourceObject(ObjectKind::Store, kStoreMembers, std::move(store))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        case dispid::StoreDisplayName: return ReturnString(result, m_source->DisplayName());
        case dispid::StoreFilePath: return ReturnString(result, m_source->FilePath());
        // A store with no folder tree gives a null root, and NewFolderObject then makes no object.
        case dispid::StoreRootFolder: return ReturnObject(result, NewFolderObject(m_source, m_source->RootFolder()));
        case dispid::StoreOpenFolderByEntryID: {
            auto folder = m_source->FolderByEntryId(args.Text(0));
            // Unlike the root, an unknown entry ID is a failure rather than no object, and the
            // message names the ID asked for.
            if (!folder)
                throw BackendError("no folder of the store has the entry ID " + std::string(args.Text(0).utf8_str()));
            return ReturnObject(result, NewFolderObject(m_source, std::move(folder)));
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A folder or its subfolders: backed by the folder, and knowing its store.
class FolderSideObject : public SourceObject<FolderSource> {
protected:
    FolderSideObject(ObjectKind kind, const std::vector<MemberDef>& members, std::shared_ptr<StoreSource> store,
                     std::shared_ptr<FolderSource> folder)
        : SourceObject(kind, members, std::move(folder)), m_store(std::move(store))
    {
    }

    // Handed on to every folder and subfolders object made from this one.
    const std::shared_ptr<StoreSource> m_store;
};

class FolderObject : public FolderSideObject {
public:
    FolderObject(std::shared_ptr<StoreSource> store, std::shared_ptr<FolderSource> folder)
        : FolderSideObject(ObjectKind::Folder, kFolderMembers, std::move(store), std::move(folder))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs&, VARIANT* result) override
    {
        switch (id) {
        case dispid::FolderName: return ReturnString(result, m_source->Name());
        // The class is derived from the folder's container class, which is "" when the folder has
        // none.
        case dispid::FolderDefaultItemClass: return ReturnString(result, DefaultItemClass(m_source->ContainerClass()));
        case dispid::FolderEntryID: return ReturnString(result, m_source->EntryId());
        case dispid::FolderStoreID: return ReturnString(result, m_store->StoreId());
        case dispid::FolderItems: return ReturnObject(result, NewItemsObject(m_source));
        // Each get makes a new subfolders object, whose walk starts at its first subfolder.
        case dispid::FolderFolders: return ReturnObject(result, NewFoldersObject(m_store, m_source));
        case dispid::FolderRefusal: return ReturnUtf8(result, m_source->Refusal());
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A subfolder that could not be fetched: it keeps its place among its siblings, says why in its
// refusal, and every other read of it but its name (when its row gave one) fails with the reason,
// so a caller can show it and say why. Unless its row names a folder listed elsewhere, the folders
// below it are not reached either, and its list of them says so.
class UnreadableFolder : public FolderSource {
public:
    UnreadableFolder(std::string reason, bool hidesSubfolders, std::optional<wxString> name = std::nullopt)
        : m_reason(std::move(reason)), m_hidesSubfolders(hidesSubfolders), m_name(std::move(name))
    {
    }
    Gaps ReadGapParts(FolderList list) override
    {
        Gaps gaps;
        if (list == FolderList::SubFolders && m_hidesSubfolders)
            gaps.unread = m_reason;
        return gaps;
    }
    std::string Refusal() override { return m_reason; }
    wxString Name() override
    {
        // With no name from its row, even the name fails with the reason.
        if (!m_name)
            throw BackendError(m_reason);
        return *m_name;
    }
    wxString ContainerClass() override { throw BackendError(m_reason); }
    wxString EntryId() override { throw BackendError(m_reason); }
    int SubFolderCount() override { return 0; }
    std::shared_ptr<FolderSource> SubFolder(int) override { throw BackendError(m_reason); }
    int ItemCount() override { throw BackendError(m_reason); }
    std::shared_ptr<MessageSource> Item(int) override { throw BackendError(m_reason); }
    std::shared_ptr<FolderSource> AddFolder(const wxString&, const wxString&) override { throw BackendError(m_reason); }

private:
    std::string m_reason;
    bool m_hidesSubfolders;
    std::optional<wxString> m_name;
};

class FoldersObject : public FolderSideObject {
public:
    FoldersObject(std::shared_ptr<StoreSource> store, std::shared_ptr<FolderSource> folder)
        : FolderSideObject(ObjectKind::Folders, kFoldersMembers, std::move(store), std::move(folder))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        // Resetting the cursor to 0 also makes Next clear the refusal tally, so the count and
        // cause describe this walk alone.
        case dispid::FoldersGetFirst: m_next = 0; return ReturnObject(result, Next());
        case dispid::FoldersGetNext: return ReturnObject(result, Next());
        case dispid::FoldersAdd: {
            // File stores throw here; a store that returns null is treated as a failure too.
            auto added = m_source->AddFolder(args.Text(0), args.Text(1));
            if (!added)
                throw BackendError("the store made no folder");
            return ReturnObject(result, NewFolderObject(m_store, std::move(added)));
        }
        case dispid::FoldersReadGapPart:
            // The first cause of a refusal in this walk is what kind 4 reports.
            return ReturnReadGapPart(result, *m_source, FolderList::SubFolders, args.Long(0), m_refusedCause);
        // Mid-walk, this is the count so far, not the whole list's.
        case dispid::FoldersRefusedCount: return ReturnLong(result, m_refused);
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // A subtree refused for a reason of the pass is counted, not stood in for: a stand-in would
    // cost its caller a row and a path for each, which is what the refusal saves.
    IDispatch* Next()
    {
        if (m_next == 0) {
            m_refused = 0;
            m_refusedCause.clear();
        }
        // The count is asked again at each step rather than kept from the start of the walk.
        while (m_next < m_source->SubFolderCount()) {
            // The cursor moves past a subfolder before it is fetched, so one that fails is not
            // fetched again by the next GetNext.
            const int index = m_next++;
            std::shared_ptr<FolderSource> folder;
            try {
                folder = m_source->SubFolder(index);
            } catch (const SubtreeRefused& e) {
                // Only the first refusal's cause is kept: three refused subtrees leave a count of
                // 3 and the first one's cause.
                if (m_refused++ == 0)
                    m_refusedCause = e.Cause();
                // A refused subtree yields nothing, and the loop goes on to its next sibling; when
                // every remaining subfolder is refused, Next returns null as at the end of the
                // list.
                continue;
            } catch (const ListedElsewhere& e) {
                folder = std::make_shared<UnreadableFolder>(e.Cause(), false, e.rowName);
            } catch (const BackendError& e) {
                // Any other failure stands in without a name and marks the subtree below it as
                // unread.
                folder = std::make_shared<UnreadableFolder>(e.Cause(), true);
            }
            return NewFolderObject(m_store, std::move(folder));
        }
        return nullptr;
    }

    // Starts at 0, so GetNext before any GetFirst walks from the first subfolder too.
    int m_next = 0;
    int32_t m_refused = 0;
    std::string m_refusedCause;
};

class ItemsObject : public SourceObject<FolderSource> {
public:
    explicit ItemsObject(std::shared_ptr<FolderSource> folder)
        : SourceObject(ObjectKind::Items, kItemsMembers, std::move(folder))
    {
    }

protected:
    HRESULT Call(DISPID id, const CallArgs& args, VARIANT* result) override
    {
        switch (id) {
        // A negative count from the source is reported as 0.
        case dispid::ItemsCount: return ReturnLong(result, std::max(0, m_source->ItemCount()));
        case dispid::ItemsItem: {
            // The caller's index is checked and converted by CollectionIndex against the item
            // count as it is now.
            const int index = CollectionIndex(args.Long(0), m_source->ItemCount(), "item");
            return ReturnObject(result, NewItemObject(m_source->Item(index)));
        }
        case dispid::ItemsReadGapPart: return ReturnReadGapPart(result, *m_source, FolderList::Items, args.Long(0));
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};
} // namespace

IDispatch* NewStoreObject(std::shared_ptr<StoreSource> store)
{
    // Every factory yields null for a null source rather than an object that would fail on each
    // call.
    return store ? new StoreObject(std::move(store)) : nullptr;
}

IDispatch* NewFolderObject(std::shared_ptr<StoreSource> store, std::shared_ptr<FolderSource> folder)
{
    return folder ? new FolderObject(std::move(store), std::move(folder)) : nullptr;
}

IDispatch* NewFoldersObject(std::shared_ptr<StoreSource> store, std::shared_ptr<FolderSource> folder)
{
    return folder ? new FoldersObject(std::move(store), std::move(folder)) : nullptr;
}

IDispatch* NewItemsObject(std::shared_ptr<FolderSource> folder)
{
    return folder ? new ItemsObject(std::move(folder)) : nullptr;
}

} // namespace rdo
