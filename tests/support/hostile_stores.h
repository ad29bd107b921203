// Small stores that each hold one fault a crafted file can hold, cheap to write and costly to
// read for a reader without bounds: for tests of readers and as inputs the fuzzer replays. Each
// is a Unicode store of WriteStore with the fault put in by a node hook; the functions return
// the node the fault is in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pst::hostile {

// Where the crafted stores below put what they name: Inbox is the model's first folder, and its
// mails are the first messages written.
inline constexpr uint32_t kInbox = 0x8062;
constexpr uint32_t InboxMail(uint32_t index) { return (0x10000 + index) << 5 | 0x04; }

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

// Inbox holds `mails` mails (at most 1,000,000) whose nodes name data blocks the file lacks, each
// its own; its contents table lists them by row ID alone. What a reader keeps per failed block,
// it keeps that many times.
void MailsInMissingBlocks(const std::string& path, int mails);

// Inbox (three mails) and `folders` folders after it whose contents tables are Inbox's: the
// same blocks, so each would count Inbox's mails again.
void ContentsTablesShared(const std::string& path, int folders);

// The first message's property context: a two-level heap B-tree over `nodes` leaf nodes of one
// property each (at most 61,440), ids 0x1000 onwards by steps of one.
uint32_t HeapTreeOfManyNodes(const std::string& path, int nodes);

// Inbox holds one mail, "Listed", which its contents table lists `contentsRows` times; the
// mail's attachment table names its one attachment `attachmentRows` times.
void OneMailNamedOften(const std::string& path, int contentsRows, int attachmentRows);

// Inbox holds `mails` mails; `folders` folders after it ("Copy 1"...) list them too, each in a
// contents table of its own (no block shared), and come before it in the top folder's table.
// With `searchFolder`, a search folder "Found" after Inbox lists them as well.
void MailsListedByOtherFolders(const std::string& path, int mails, int folders, bool searchFolder);

// Inbox\Sub (two mails, and a subfolder with one) listed by the top folder's table, not by Inbox's,
// which is empty, although Sub's node names Inbox as its parent.
void FolderItsParentDoesNotList(const std::string& path);

// The top folder's hierarchy table lists `rows` folders the node index lacks, each named `name`,
// and then Inbox (three mails).
void FoldersTheIndexLacks(const std::string& path, int rows, const std::string& name);

// Inbox's one mail, "Crafted", has a property context of Int32 records with these ids, in this
// order: a repeated id, or more than 65,536 records. Its message flags (0x0E07) say it has
// attachments.
void MailOfRecords(const std::string& path, const std::vector<uint16_t>& ids);
// Ids 0 to 0xFFFF and 0 again: 65,537 records.
std::vector<uint16_t> EveryPropertyIdAndOneMore();

// 4 KiB-page stores with compressed blocks, where a value inflates to far more than the file:
// the value is UTF-16 text of one character repeated, in blocks that inflate to 64 KB each.
//
// Inbox's one mail: its sender name, sender address, sent-representing name, address type,
// message class, subject and transport headers are one value of `bytes` bytes (one subnode),
// and so are its one attachment's long file name, file name and extension.
void TextsSharingOneValue(const std::string& path, uint64_t bytes);
// Inbox's one mail has a sender name of `bytes` bytes and is listed in Inbox and the
// `otherFolders` folders after it.
void LongSenderInSeveralFolders(const std::string& path, uint64_t bytes, int otherFolders);
// `folders` folders "Shared" after an empty Inbox, one property context, with no tables: each
// holds one mail of its own ("Shared sender"), found through the node index, and the mails are one
// property context whose SMTP sender name and address are one value of `bytes` bytes (UTF-16 'S')
// in compressed blocks.
void MailsSharingOneSender(const std::string& path, uint64_t bytes, int folders);
// Inbox's one mail, "Headers", has transport headers of `bytes` bytes of newlines; in a
// 4 KiB-page store with compressed blocks, or in a Unicode store (plain blocks).
void NewlineHeaders(const std::string& path, uint64_t bytes, bool compressed);
// Inbox's contents table has `rows` rows all naming its one mail ("Inbox mail"), in compressed
// blocks: far more rows than the file has room for blocks.
void RowsInflatingPastTheFile(const std::string& path, uint64_t rows);

// Stores that share or repeat what no single rule of a reader forbids: each part is read once
// per user, so only a budget for the whole pass bounds what a small file costs.
//
// A 4 KiB-page store with compressed blocks: Inbox's `mails` mails ("Mail 1"...) have one data
// tree as their property context, whose top block (level 2) names one level-1 block `times`
// times (at most 8,189); that block inflates to 64 KB of zeros and names no data block.
void InnerBlockNamedOften(const std::string& path, int mails, int times);

// Inbox's `mails` mails ("Shared") are one property context that says they have attachments,
// and name one subnode tree: an attachment table of `attachments` rows naming as many attachment
// subnodes, which are one property context ("shared.txt").
void MailsSharingAttachments(const std::string& path, int mails, int attachments);

// The NID of a folder a crafted store adds besides the model's folders.
constexpr uint32_t CraftedFolder(uint32_t index) { return (0x4000 + index) << 5 | 0x02; }

// Inbox (one mail) and `folders` folders (CraftedFolder(0)...) whose property contexts are one,
// of display name `chars` times 'N'. Chained: each is the only subfolder of the one before, the
// first below the top; else all lie side by side below the top. The crafted folders have no
// tables: their subfolders are found through the node index, which names each one's parent.
// Compressed: a 4 KiB-page store with compressed blocks, where the name inflates far past its
// block.
void FoldersSharingOneName(const std::string& path, int folders, bool chained, int chars, bool compressed = false);
// `chains` chains of `levels` such folders side by side below the top, each chain's first folder
// listed by the top's table: CraftedFolder(c * levels) to CraftedFolder(c * levels + levels - 1)
// for chain c.
void ChainsSharingOneName(const std::string& path, int chains, int levels, int chars, bool compressed = false);

// As MailsListedByOtherFolders (no search folder), but the mails' nodes name `parent` as their
// parent: no folder of the store (0, a node of another kind, a folder the store lacks).
void MailsOfNoFolder(const std::string& path, int mails, int folders, uint32_t parent);
// The same, but each mail's node names the mail itself as its parent.
void MailsOfThemselves(const std::string& path, int mails, int folders);

// Inbox's one mail, "Sender", has a sender name (0x0C1A) of 'S' in UTF-16, one block of each size
// given (even numbers of bytes): blocks inflating from a 4 KiB-page store's compressed ones (up
// to 65,535 bytes each), or plain blocks of a Unicode store (up to 8,176 bytes each).
void SenderInBlocks(const std::string& path, const std::vector<size_t>& blockBytes, bool compressed);

// Inbox's one mail, "Attached", keeps its attachment table's rows in a subnode data tree of
// `blocks` blocks of `rowsPerBlock` rows each; block `badBlock` (neither the first nor the last,
// which give the table its size) fails its checksum. Row r names an attachment of its own,
// "file r+1.txt".
void AttachmentRowsWithBadBlock(const std::string& path, int blocks, int rowsPerBlock, int badBlock);
// The same with every block whole.
void AttachmentRowsInBlocks(const std::string& path, int blocks, int rowsPerBlock);

// Not crafted: what a mail program could write, as far as the format lets a block inflate. A
// 4 KiB-page store with compressed blocks whose Inbox holds `mails` mails ("Mail 1"...), each with
// transport headers of its own of `bytes` bytes (a line naming the mail, repeated) in blocks that
// inflate to 64 KB each.
void MailsWithInflatingHeaders(const std::string& path, int mails, uint64_t bytes);

// Not crafted either, 4 KiB-page stores with compressed blocks that hold far more than their size
// (what a plain file of the same content would take): `folders` sibling folders below Inbox with
// names of `chars` characters of their own (a phrase naming the folder, repeated); Inbox's `mails`
// mails ("Mail 1"...), each with `properties` 32-bit properties of its own (all the mail's number).
void LongNamedSiblings(const std::string& path, int folders, size_t chars);
// `folders` folders ("Inbox", then "Folder 2"...) of `mails` mails each ("Mail 1"...), every mail
// with an SMTP sender name and address of `chars` 8-bit characters of its own (a phrase naming
// the mail, repeated; at most 32,768, as far as the reader takes such a text).
void MailsWithLongSenders(const std::string& path, int folders, int mails, size_t chars);

void MailsOfManyProperties(const std::string& path, int mails, int properties);

} // namespace pst::hostile
