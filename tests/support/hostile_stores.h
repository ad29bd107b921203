// Small stores that each hold one fault a crafted file can hold, cheap to write and costly to
// read for a reader without bounds: for tests of readers and as inputs the fuzzer replays. Each
// is a Unicode store of WriteStore with the fault put in by a node hook; the functions return
// the node the fault is in.
#pragma once

#include <cstdint>
#include <string>

namespace pst::hostile {

// A chain of `levels` folders below the top, each listed twice in its parent's hierarchy table:
// every level doubles the tree for a reader that keeps both rows.
void FolderChainListedTwice(const std::string& path, int levels);

// The first message's subnode tree is an index block naming its one leaf block `times` times
// (at most 510).
uint32_t SubnodeLeafNamedOften(const std::string& path, int times);

// The first message's subnode tree is an index block naming `leaves` leaf blocks (at most 510)
// of 340 entries each: more subnodes than the file has blocks for.
uint32_t SubnodeLeavesFullOfEntries(const std::string& path, int leaves);

// Inbox's contents table keeps its rows in a data tree whose first and last blocks exist and
// whose `missing` blocks between them do not (at most 1,000).
uint32_t RowsInMissingBlocks(const std::string& path, int missing);

// Inbox (three mails) and `folders` folders after it whose contents tables are Inbox's: the
// same blocks, so each would count Inbox's mails again.
void ContentsTablesShared(const std::string& path, int folders);

// The first message's property context: a two-level heap B-tree over `nodes` leaf nodes of one
// property each (at most 61,440), ids 0x1000 onwards by steps of one.
uint32_t HeapTreeOfManyNodes(const std::string& path, int nodes);

} // namespace pst::hostile
