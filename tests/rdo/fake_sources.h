// Small hand-made backend sources for tests of the server objects that need a precise shape
// (a read that throws, a count that lies) rather than a whole store.
#pragma once

#include "platform/rdo/backend.h"

#include <map>
#include <set>

namespace fake {

// Each helper sets the type and the one value member that goes with it, leaving the rest of the
// PropValue default-constructed.
inline rdo::PropValue Text(const wxString& text)
{
    rdo::PropValue v;
    v.type = rdo::PropType::String;
    v.text = text;
    return v;
}

// The type defaults to Int32; pass another type to store the same integer under it.
inline rdo::PropValue Int(int64_t value, rdo::PropType type = rdo::PropType::Int32)
{
    rdo::PropValue v;
    v.type = type;
    v.integer = value;
    return v;
}

inline rdo::PropValue Time(uint64_t filetime)
{
    rdo::PropValue v;
    v.type = rdo::PropType::Time;
    v.filetime = filetime;
    return v;
}

inline rdo::PropValue Bytes(std::vector<uint8_t> bytes)
{
    rdo::PropValue v;
    v.type = rdo::PropType::Binary;
    v.binary = std::move(bytes);
    return v;
}

// Properties by identifier, as the backend interface matches them; tags in `failing` throw.
class PropertyBag {
public:
    // Values are keyed by rdo::PropId(tag), so a later Set of any tag with the same identifier
    // replaces the value; returning the bag lets calls be chained.
    PropertyBag& Set(uint32_t tag, rdo::PropValue value)
    {
        m_values[rdo::PropId(tag)] = std::move(value);
        return *this;
    }
    // A failing identifier wins over a value set for it, since Get checks failures first.
    PropertyBag& Fail(uint32_t tag)
    {
        m_failing.insert(rdo::PropId(tag));
        return *this;
    }
    std::optional<rdo::PropValue> Get(uint32_t tag) const
    {
        if (m_failing.count(rdo::PropId(tag)))
            throw rdo::BackendError("cannot read the property");
        const auto it = m_values.find(rdo::PropId(tag));
        // A tag that was never set yields nullopt rather than an error; a value found is returned
        // as a copy.
        return it == m_values.end() ? std::nullopt : std::optional<rdo::PropValue>(it->second);
    }

private:
    std::map<uint16_t, rdo::PropValue> m_values;
    std::set<uint16_t> m_failing;
};

class Attachment : public rdo::AttachmentSource {
public:
    PropertyBag props;
    std::optional<rdo::PropValue> Property(uint32_t tag) override { return props.Get(tag); }
};

class Message : public rdo::MessageSource {
public:
    PropertyBag props;
    std::vector<std::shared_ptr<fake::Attachment>> attachments;
    std::optional<rdo::PropValue> Property(uint32_t tag) override { return props.Get(tag); }
    int AttachmentCount() override { return static_cast<int>(attachments.size()); }
    // An index out of range makes at() throw std::out_of_range, not rdo::BackendError.
    std::shared_ptr<rdo::AttachmentSource> Attachment(int index) override { return attachments.at(index); }
};

class Folder : public rdo::FolderSource {
public:
    wxString name, containerClass, entryId;
    std::vector<std::shared_ptr<Folder>> subfolders;
    std::vector<std::shared_ptr<Message>> items;
    // Setting refuseAdd makes AddFolder throw rdo::BackendError and add nothing.
    bool refuseAdd = false;
    // A count read that fails, as from a damaged table.
    bool failCounts = false;

    wxString Name() override { return name; }
    wxString ContainerClass() override { return containerClass; }
    wxString EntryId() override { return entryId; }
    // Both counts go through Count, so failCounts makes SubFolderCount and ItemCount throw alike,
    // while SubFolder(i) and Item(i) still answer.
    int SubFolderCount() override { return Count(subfolders.size()); }
    std::shared_ptr<rdo::FolderSource> SubFolder(int index) override { return subfolders.at(index); }
    int ItemCount() override { return Count(items.size()); }
    std::shared_ptr<rdo::MessageSource> Item(int index) override { return items.at(index); }
    std::shared_ptr<rdo::FolderSource> AddFolder(const wxString& folderName, const wxString& folderClass) override
    {
        if (refuseAdd)
            throw rdo::BackendError("the store is read-only");
        auto added = std::make_shared<Folder>();
        added->name = folderName;
        added->containerClass = folderClass;
        // The new folder's entry ID is the parent's ID with "/" and its name appended, which lets
        // FolderByEntryId find it; two folders added under one name get the same ID.
        added->entryId = entryId + "/" + folderName;
        subfolders.push_back(added);
        return added;
    }

private:
    int Count(size_t n) const
    {
        if (failCounts)
            throw rdo::BackendError("cannot read the table");
        return static_cast<int>(n);
    }
};

class Store : public rdo::StoreSource {
public:
    wxString displayName, storeId;
    std::shared_ptr<Folder> root;
    wxString DisplayName() override { return displayName; }
    wxString StoreId() override { return storeId; }
    std::shared_ptr<rdo::FolderSource> RootFolder() override { return root; }
    // The search runs depth-first from root and returns the first match in pre-order; it returns
    // null when root is null or no folder matches.
    std::shared_ptr<rdo::FolderSource> FolderByEntryId(const wxString& id) override { return Find(root, id); }

private:
    static std::shared_ptr<Folder> Find(const std::shared_ptr<Folder>& folder, const wxString& id)
    {
        if (!folder)
            return nullptr;
        if (folder->entryId == id)
            return folder;
        for (const auto& sub : folder->subfolders) {
            if (auto found = Find(sub, id))
                return found;
        }
        return nullptr;
    }
};

class Session : public rdo::SessionSource {
public:
    std::vector<std::shared_ptr<fake::Store>> stores;
    int StoreCount() override { return static_cast<int>(stores.size()); }
    std::shared_ptr<rdo::StoreSource> Store(int index) override
    {
        // A null slot in stores makes Store(i) throw rdo::BackendError, and StoreById skips it.
        if (!stores.at(index))
            throw rdo::BackendError("cannot open the store");
        return stores.at(index);
    }
    std::shared_ptr<rdo::StoreSource> StoreById(const wxString& id) override
    {
        for (const auto& s : stores) {
            if (s && s->storeId == id)
                return s;
        }
        // An unknown ID yields null rather than throwing.
        return nullptr;
    }
};

} // namespace fake
