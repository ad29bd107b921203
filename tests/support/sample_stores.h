// The bundled sample stores (a mailbox and an archive with realistic content) and large stores
// for benchmarks, as store models. The same models serve the memory backend and, written by
// the PST writer, the file backend.
#pragma once

#include "tests/support/store_model.h"

#include <cstdint>

namespace model {

// Mail folders nested three deep, a calendar, contacts, tasks, notes and a journal; read and
// unread mail from forty senders (apostrophes, accents, CJK names, Exchange-only senders with
// transport headers); attachments of many types by every method; dates spread over the three
// years before `now`. The same `now` gives the same store.
StoreModel SampleMailbox(FileTime now);
StoreModel SampleArchive(FileTime now);

struct LargeStoreOptions {
    uint32_t items = 100000;
    uint32_t folders = 20;
    uint32_t senders = 200;
    double attachmentsPerItem = 0.5; // on average
    uint32_t seed = 1;
};

// `items` mails spread evenly over `folders` folders below an Inbox.
StoreModel LargeStore(const LargeStoreOptions& options, FileTime now);
// The same store in parts, for stores too large to hold whole: its folders without items, and
// the items of the Inbox's subfolder at `folder` (from 0), as LargeStore gives them.
StoreModel LargeStoreFolders(const LargeStoreOptions& options);
std::vector<ItemModel> LargeStoreItems(const LargeStoreOptions& options, FileTime now, uint32_t folder);

} // namespace model
