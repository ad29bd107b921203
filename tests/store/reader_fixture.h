// What the store reader's tests share: the memory server registered under the session's ProgID
// behind a call log, recording fakes of the tree, progress and status sinks, and a one-line-per-
// part rendering of a statistics record to compare with.
#pragma once

#include "platform/com/class_registry.h"
#include "platform/ui/worker_sinks.h"
#include "store/folder_stats.h"
#include "store/outlook_store.h"
#include "tests/rdo/leak_checked_test.h"
#include "tests/rdo/scoped_time_zone.h"
#include "tests/store/call_log.h"
#include "tests/support/memory_backend.h"
#include "tests/support/store_builder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RecordingTree : public ITreeSink {
public:
    struct Node {
        wxString text;
        int image;
        TreeItemHandle parent;
        bool checked = false;
    };

    TreeItemHandle InsertItem(const wxString& text, int image, TreeItemHandle parent) override;
    void SetCheck(TreeItemHandle item, bool checked) override;

    // One line per item in insertion order, indented by depth: its text, its image ("-" for
    // none) and " x" when checked.
    std::string Render() const;
    // The display path of an item: the texts from its top-level item down, each with a backslash.
    wxString PathOf(TreeItemHandle item) const;
    const Node& At(TreeItemHandle item) const;

    std::vector<Node> nodes;
};

struct RecordingProgress : IProgressSink {
    void SetPosition(int percent) override { positions.push_back(percent); }
    std::vector<int> positions;
};

struct RecordingStatus : IStatusSink {
    void SetText(const wxString& text) override { texts.push_back(text.utf8_string()); }
    std::vector<std::string> texts;
};

// Every figure of a record: the folder's counters, then the item types, attachment types and
// senders in list order.
std::string Summary(const CFolderStats& record);

// Puts one fault (or a few) into a server's faults; tables of cases hold one per row.
using Fault = std::function<void(MemoryFaults&)>;

class ReaderTest : public LeakCheckedTest {
protected:
    explicit ReaderTest(std::vector<model::StoreModel> stores, MemoryFaults faults = {});

    struct FolderIds {
        wxString storeId;
        wxString entryId;
    };
    // The server's faults, emptied.
    MemoryFaults& ResetFaults() { return server.Faults() = MemoryFaults(); }

    // The IDs a tree fill records for every folder, by display path ("Mailbox\Inbox\").
    std::map<wxString, FolderIds> TreeIds();

    // The report job's steps for one folder: log on, open its store and the folder by its IDs
    // (by its path when byPath), and walk it into record. False when the folder was not found.
    bool Walk(COutlookStore& reader, const wxString& displayPath, CFolderStats& record, bool byPath = false);
    // The same with every item counted, into a new record.
    std::string WalkAll(const wxString& displayPath);

    ScopedOleInit ole;
    ScopedTimeZone utc{"UTC"};
    MemoryServer server;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    ScopedAutomationClass registration{L"Redemption.RDOSession", CallLoggingFactory(server, log)};
};
