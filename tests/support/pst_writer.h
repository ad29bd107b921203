// Writes a store model as a Unicode PST file that independent readers accept.
//
// Layout: the root folder holds the IPM subtree (the model's root, "Top of Personal Folders"
// unless renamed) and a "Search Root"; the model's folders lie below the IPM subtree. Folder
// node identifiers are given in depth-first order of the model, starting at 0x8062; the IPM
// subtree is 0x8022 and the search root 0x8042. The message store's IPM subtree entry points
// at the IPM subtree, its wastebasket entry at a top-level folder named "Deleted Items" when
// the model has one. Data is stored without encryption.
#pragma once

#include "tests/support/pst_ndb.h"
#include "tests/support/store_model.h"

#include <string>

namespace pst {

inline constexpr uint32_t kNidMessageStore = 0x21;
inline constexpr uint32_t kNidRootFolder = 0x122;
inline constexpr uint32_t kNidIpmSubtree = 0x8022;
inline constexpr uint32_t kNidSearchRoot = 0x8042;
inline constexpr uint32_t kNidFirstModelFolder = 0x8062;

// Writes the store to `path`. The file is written beside it under a temporary name and renamed
// into place, so `path` holds either its old content or the whole new store; nothing else is
// created or left behind. Throws WriteError (with the reason) on failure.
void WriteStore(const model::StoreModel& store, const std::string& path);

} // namespace pst
