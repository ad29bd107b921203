// The store server's memory backend: serves store models (store_model.h) directly, accepts
// new folders, and can make any operation or property read of a named object fail, so that
// every guarded read of the store reader can be tested.
//
//   MemoryFaults faults;
//   faults.FailProperty(rdo::ObjectKind::Item, "Hello", model::tag::MessageSize);
//   MemoryServer server(store, faults);
//   ScopedAutomationClass redemption(L"Redemption.RDOSession", server);
//
// Every session the server makes logs on to the same stores, so a folder added in one session
// is there in the next, and store and entry IDs recorded in one open the same objects in
// another. Sessions of one server are used by one thread at a time.
#pragma once

#include "platform/rdo/backend.h"
#include "platform/rdo/call_hook.h"
#include "tests/support/store_model.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Objects are named as a test knows them: a store by its display name, a folder by its name,
// an item by its subject, an attachment by its long file name (else its short one); the
// session by "". A collection is named by its owner (the stores by "", a folder's subfolders
// and items by the folder, an item's attachments by the item). A fault holds for every object
// of its kind with that name.
class MemoryFaults {
public:
    // Operation `id` (a DISPID of the object's kind) fails. Failing the session's logon
    // (ObjectKind::Session, "", the logon's DISPID) makes every logon fail.
    MemoryFaults& FailCall(rdo::ObjectKind kind, const std::string& name, DISPID id);
    // Operation `id`, one that yields an object, answers no object.
    MemoryFaults& NoObject(rdo::ObjectKind kind, const std::string& name, DISPID id);
    // Reading the property with tag's identifier (of any type) fails, for Fields and for every
    // value the server derives from it. kind is Item or Attachment.
    MemoryFaults& FailProperty(rdo::ObjectKind kind, const std::string& name, uint32_t tag);
    // Fetching the object fails however it is asked for: by position, first/next, or by ID.
    // kind is Store, Folder, Item or Attachment.
    MemoryFaults& FailFetch(rdo::ObjectKind kind, const std::string& name);
    // Runs action on the fetching thread each time the object is fetched, before its faults
    // count, so that a test can hold a walk at a known item.
    MemoryFaults& OnFetch(rdo::ObjectKind kind, const std::string& name, std::function<void()> action);

    // The folder's list (its items or its subfolders) says, once walked, that it cannot vouch for
    // every entry: text is the cause of entries missing, as a damaged file store's would be.
    MemoryFaults& ListGaps(const std::string& folder, rdo::FolderList list, std::string text);
    // The same by kind: cause is the part ReadGapParts answers for kind (0 entries missing,
    // 1 the store's own damage, 2 read through a damaged part).
    MemoryFaults& ListGapPart(const std::string& folder, rdo::FolderList list, int kind, std::string cause);

    bool FailsCall(rdo::ObjectKind kind, const std::string& name, DISPID id) const;
    bool AnswersNoObject(rdo::ObjectKind kind, const std::string& name, DISPID id) const;
    bool FailsProperty(rdo::ObjectKind kind, const std::string& name, uint32_t tag) const;
    bool FailsFetch(rdo::ObjectKind kind, const std::string& name) const;
    void Fetching(rdo::ObjectKind kind, const std::string& name) const;
    std::string ListGapsOf(const std::string& folder, rdo::FolderList list) const;
    rdo::FolderSource::Gaps ListGapPartsOf(const std::string& folder, rdo::FolderList list) const;

private:
    enum class What { Call, NoObject, Property, Fetch };
    using Key = std::tuple<What, rdo::ObjectKind, std::string, int64_t>;
    bool Has(What what, rdo::ObjectKind kind, const std::string& name, int64_t code) const;
    std::set<Key> m_keys;
    std::map<std::pair<rdo::ObjectKind, std::string>, std::function<void()>> m_onFetch;
    std::map<std::pair<std::string, rdo::FolderList>, std::string> m_listGaps;
    std::map<std::pair<std::string, rdo::FolderList>, rdo::FolderSource::Gaps> m_listGapParts;
};

// The reasons an injected failure of a call, a fetch and a property read give, for tests to compare with.
std::string InjectedCallFailure(DISPID id, const std::string& name);
std::string InjectedFetchFailure(const std::string& name);
std::string InjectedPropertyFailure(uint32_t tag, const std::string& name);

// A class factory for the automation registry: each call makes a new session object over the
// server's stores. Copies share the stores and the faults.
class MemoryServer {
public:
    explicit MemoryServer(std::vector<model::StoreModel> stores, MemoryFaults faults = {});
    explicit MemoryServer(model::StoreModel store, MemoryFaults faults = {});

    IDispatch* operator()() const;

    // The stores as they are now, with the folders sessions have added.
    const std::vector<model::StoreModel>& Stores() const;
    // The faults, which a test may change between calls.
    MemoryFaults& Faults();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
