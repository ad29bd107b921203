// The table of store fixtures that every reader of stores is checked against: the PST writer
// through independent readers, and the store backends against each other.
#pragma once

#include "tests/support/store_model.h"

#include <string>
#include <vector>

namespace model {

struct StoreFixture {
    std::string name; // usable as a test name
    StoreModel store;
};

// Empty store, empty folders of every class, deep nesting, Unicode and markup in names, every
// item class, 0/1/many attachments of each method with an embedded message, values above
// 8 KB, and 10,000 items in one folder.
const std::vector<StoreFixture>& StoreFixtures();
const StoreModel& FixtureStore(const std::string& name);
std::vector<std::string> StoreFixtureNames();

} // namespace model
