// Folder trees a mail program could write, up to the format's and the paths' limits: what a
// reader's bounds must let through. Each folder has a name of its own; the trees lie below the
// Inbox of a store "Mailbox", so a folder's display path is "Mailbox\Inbox\" and its ancestors'
// names and its own, one backslash between each.
#pragma once

#include "tests/support/pst_writer.h"
#include "tests/support/store_model.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pst::legal {

// The longest display path a folder may have, in characters.
inline constexpr size_t kMaxPathChars = 32767;
// Characters of "Mailbox\Inbox", the path the trees start from.
inline constexpr size_t kInboxPathChars = 13;

// A name of `chars` characters (1 to 255) of its own for folder `index`: its number, then letters
// that include some of Latin-1 and some no 8-bit code page of the writer holds (an ANSI file
// keeps those as '?'). Names of a few characters cannot all differ.
std::string FolderName(size_t index, size_t chars);

// `levels` folders below the Inbox, each the one subfolder of the one before, names of `chars`
// characters; `siblings` more folders below the deepest one. The deepest of the chain holds a
// mail.
model::StoreModel FolderChain(size_t levels, size_t chars, size_t siblings = 0);
// A chain of names of `chars` characters as long as the path limit allows, and below its last
// folder `siblings` folders (at least one) whose paths are kMaxPathChars + `over` characters:
// their names take what is left, 1 to 255 characters.
model::StoreModel ChainToPathLimit(size_t chars, size_t siblings, size_t over = 0);
// The folder of the chain or tree deepest below the Inbox (the first found at that depth).
model::FolderModel& Deepest(model::StoreModel& store);
// A complete binary tree below the Inbox: two folders at its first level, 2^depth at its last.
model::StoreModel BinaryTree(int depth, size_t chars);
// Folders of the model below (and not counting) its top, depth first.
size_t FolderCount(const model::FolderModel& folder);

// The forms a store is written in: ANSI, Unicode, 4 KiB pages plain and compressed. Each ends
// after its last page, as mail programs write them.
struct Form {
    const char* name;
    WriteOptions options;
};
std::vector<Form> Forms();

} // namespace pst::legal
