// A say before every call of a server object, for backends that stand in for a store in tests:
// such a backend can make one operation of one object fail, or answer it with no object.
// File backends do not implement it.
#pragma once

#include "platform/com/automation.h"

namespace rdo {

// The objects of the server. A collection is backed by its owner: the stores by the session,
// a folder's subfolders and items by the folder, an item's attachments by the item.
enum class ObjectKind { Session, Stores, Store, Folders, Folder, Items, Item, Attachments, Attachment };

enum class CallOutcome {
    Proceed,
    NoObject, // answer "no object" (only for operations that yield one; others fail)
};

// Implemented by a source (SessionSource, StoreSource, FolderSource, MessageSource,
// AttachmentSource) that wants to be asked. The server asks the source that backs the object
// being called, after the call's kind and arguments have been checked.
class CallHook {
public:
    virtual ~CallHook() = default;
    // Throws BackendError to make the call fail.
    virtual CallOutcome BeforeCall(ObjectKind object, DISPID id) = 0;
};

} // namespace rdo
