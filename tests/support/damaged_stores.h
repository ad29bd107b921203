// A written store with one piece of damage, for tests of what a report says it could not read.
// Each function writes `store` as a Unicode PST to `path` with the named part's first data block
// failing its checksum (or, for the node index, one entry changed under its page's checksum);
// everything else, the tables that list the damaged part included, is as the model says.
// Throws pst::WriteError when the model has no such part.
#pragma once

#include "tests/support/store_model.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pst::damaged {

// The top-level message's property context.
void MessageProperties(const model::StoreModel& store, const std::string& path, const std::string& subject);
// The message's attachment table.
void AttachmentTable(const model::StoreModel& store, const std::string& path, const std::string& subject);
// The attachment's property context (its subnode), by the attachment's file name.
void AttachmentProperties(const model::StoreModel& store, const std::string& path, const std::string& fileName);
// The property context of a message embedded in an attachment, by the embedded message's subject.
void EmbeddedMessage(const model::StoreModel& store, const std::string& path, const std::string& subject);
// The node index's entry for the top-level message names the data block of `donor` (another
// top-level message) instead of its own. The leaf page holding the entry keeps the checksum it
// was written with, which now fails, as a page changed after it was written does.
void NodeEntryNamesOthersData(const model::StoreModel& store, const std::string& path, const std::string& subject,
                              const std::string& donor);

// Zeroes, in the Unicode file at path, the 512-byte node index page that a search for nid ends on:
// the nodes it lists can no longer be found. Returns the page's offset.
size_t ZeroNodeIndexPage(const std::string& path, uint64_t nid);

} // namespace pst::damaged
