// What the independent PST readers show of a store, in one comparable form, and what they
// should show of a store model. Each reader shows a little less than the file holds; the
// expectations say exactly what, so that a difference is a fault of the file.
#pragma once

#include "tests/support/store_model.h"

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace views {

// One item as a reader shows it. Attachments are "data:<bytes>" for exported data and
// "message" for an embedded message, sorted.
struct ItemView {
    std::string subject;
    bool read = false;
    std::vector<std::string> attachments;
    auto operator<=>(const ItemView&) const = default;
};
void PrintTo(const ItemView& item, std::ostream* os);

// The items of every folder by folder path ("Inbox/Sub", "" for the top), each list sorted.
using FolderItems = std::map<std::string, std::vector<ItemView>>;

// The folders and items in which two views differ, readably; "" when they agree.
std::string Differences(const FolderItems& seen, const FolderItems& expected);

// pffexport: every folder below the IPM subtree, every item. It exports by-value and OLE data
// and embedded messages; it notes a by-reference attachment on its output ("stored
// externally") and fails on methods 3 and 4, which its library does not know.
struct PffExportView {
    FolderItems folders;
    size_t externalAttachments = 0;   // method 2
    size_t unsupportedAttachments = 0; // methods 3 and 4
};
PffExportView ExpectedPffExport(const model::StoreModel& store);
// Reads the export made with `pffexport -q -t <base>`: its folder for the IPM subtree, and the
// program's output and error texts.
PffExportView ReadPffExport(const std::string& exportRoot, const std::string& out, const std::string& err,
                            std::string& unexpectedErrors);
// What libpff's text conversion makes of a text: characters beyond the first plane come out
// 0x3FF too low (U+1F4EC as U+1F0ED), through its UTF-8 and UTF-16 calls alike. The files hold
// the right surrogate pairs, as readpst and the raw values show.
std::string LibunaText(const std::string& text);

// The name pffexport gives a folder's directory.
std::string PffExportName(const std::string& name);

// readpst -r: per folder the number of entries it went through (items and subfolders, as it
// reports them), and the mail it writes to each folder's mbox with by-value and OLE data and
// embedded messages (empty data is left out).
struct ReadpstView {
    std::multiset<std::pair<std::string, size_t>> entries; // folder name, items + subfolders
    FolderItems mail;
};
ReadpstView ExpectedReadpst(const model::StoreModel& store);
ReadpstView ReadReadpst(const std::string& outputDir, const std::string& out);

} // namespace views
