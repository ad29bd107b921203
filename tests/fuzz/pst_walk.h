// Reads every part of a store that the reader can reach: the fuzz target and its replay test run
// the same walk, so an input that once failed under the fuzzer fails the replay the same way.
#pragma once

#include <cstddef>
#include <string>

namespace pstfuzz {

struct WalkCounts {
    size_t folders = 0;
    size_t tableRows = 0;
    size_t messages = 0;
    size_t attachments = 0;
    size_t values = 0;
    // Parts the reader refused with pstfile::FormatError (the whole file counts as one).
    size_t formatErrors = 0;
};

// Opens the file and walks it: the message store's properties, the root folder and the IPM
// subtree, hierarchy tables recursively (bounded depth, each folder once), contents tables and
// associated contents tables with every cell, every message's properties, its attachment table
// and the attachments' properties. A pstfile::FormatError fails only the part it came from and is
// counted; anything else the reader throws passes to the caller.
WalkCounts WalkStore(const std::string& path);

} // namespace pstfuzz
