// Factories of the server's objects below the session. Each answers a new object holding one
// reference, for ReturnObject to hand on, or null ("no object") when given no source.
#pragma once

#include "platform/com/automation.h"
#include "platform/rdo/backend.h"

#include <memory>

namespace rdo {

IDispatch* NewStoresObject(std::shared_ptr<SessionSource> session);
IDispatch* NewStoreObject(std::shared_ptr<StoreSource> store);
// Folders know their store, whose ID they answer as theirs.
IDispatch* NewFolderObject(std::shared_ptr<StoreSource> store, std::shared_ptr<FolderSource> folder);
IDispatch* NewFoldersObject(std::shared_ptr<StoreSource> store, std::shared_ptr<FolderSource> folder);
IDispatch* NewItemsObject(std::shared_ptr<FolderSource> folder);
IDispatch* NewItemObject(std::shared_ptr<MessageSource> item);
IDispatch* NewAttachmentsObject(std::shared_ptr<MessageSource> item);
IDispatch* NewAttachmentObject(std::shared_ptr<AttachmentSource> attachment);

// A 1-based position into a collection of count elements as a 0-based index; throws
// BackendError for any other position.
int CollectionIndex(int32_t position, int count, const char* what);

} // namespace rdo
