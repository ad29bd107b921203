// The table of store fixtures that every reader of stores is checked against: the PST writer
// through independent readers, and the store backends against each other.
#pragma once

#include "tests/support/store_model.h"

#include <string>
#include <vector>

namespace model {

// Empty store, empty folders of every class, deep nesting, Unicode and markup in names, every
// item class, 0/1/many attachments of each method with an embedded message, values above
// 8 KB, tables and subnode trees over more than one block, 10,000 items in one folder, and the two sample stores as of a fixed day. Names are
// usable as test names.
std::vector<std::string> StoreFixtureNames();
// The fixture of that name, built on first use and kept (each test process builds only what it
// uses). Throws std::out_of_range for an unknown name.
const StoreModel& FixtureStore(const std::string& name);

// A folder of `items` mails, every hundredth with four texts of a few KB: in every form of file
// the folder's contents table (from a few hundred items on) and those mails' property contexts
// keep heaps over several pages.
StoreModel LongHeaps(int items);

} // namespace model
