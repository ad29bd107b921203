// Reads every part of a store that the reader can reach, and walks it again through the file
// backend as a report does: the fuzz target and its replay test run the same walk, so an input
// that once failed under the fuzzer fails the replay the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pstfuzz {

struct WalkCounts {
    // The reader's own walk.
    size_t folders = 0;
    size_t tableRows = 0;
    size_t messages = 0;
    size_t attachments = 0;
    size_t values = 0;
    // Parts the reader refused with pstfile::FormatError (the whole file counts as one).
    size_t formatErrors = 0;

    // The file backend's walk: folders, items and attachments it handed out, and the calls
    // that failed with rdo::BackendError or pstfile::FormatError (opening the store counts as
    // one).
    size_t backendFolders = 0;
    size_t backendItems = 0;
    size_t backendAttachments = 0;
    size_t backendErrors = 0;

    // What each walk cost the reader (NodeDatabase::WorkDone): block bytes handed out and
    // objects (entries parsed, objects handed out).
    uint64_t readerBytes = 0, readerEntries = 0;
    uint64_t backendBytes = 0, backendEntries = 0;
};

// What the backend must never do: hand out one folder of the tree twice, or more folders, items
// and attachments (or fail asking for them more often) than its budget for the pass allows and a
// file of that size can hold; and
// what neither walk may do: spend more of the reader's budget for the pass (block bytes, objects,
// text) than it allows and one read more (a crafted file naming something shared, compressed or
// repeated too often, read past the budget).
class Finding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Opens the file and walks it twice.
//
// With the reader: the message store's properties, the root folder and the IPM subtree,
// hierarchy tables recursively (bounded depth, each folder once), contents tables and
// associated contents tables with every cell, every message's properties, its attachment table
// and the attachments' properties.
//
// With the file backend (rdo::PstStore), as a report walks a store: its name and ID, the root
// folder, each folder's name, class and entry ID, the folder opened again by that ID, its
// subfolders through SubFolder(i) recursively and its items through Item(i), the properties a
// report reads of each item and its attachments. Nothing is skipped as seen before: a folder
// the tree holds twice throws Finding, as does asking for more than the file can hold.
//
// A pstfile::FormatError (or rdo::BackendError) fails only the part it came from and is
// counted; anything else thrown passes to the caller.
WalkCounts WalkStore(const std::string& path);

} // namespace pstfuzz
