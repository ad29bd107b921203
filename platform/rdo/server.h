// The store automation server: the session object that answers under "Redemption.RDOSession".
#pragma once

#include "platform/com/automation.h"
#include "platform/rdo/backend.h"

#include <functional>
#include <memory>

namespace rdo {

// Opens the stores of one logon; throws BackendError when the logon cannot be made.
using SessionOpener = std::function<std::shared_ptr<SessionSource>()>;

// A new session object (one reference) whose logon calls opener.
IDispatch* NewSessionObject(SessionOpener opener);

// The file backend's logon: the stores listed in the user's profile file.
std::shared_ptr<SessionSource> OpenProfileSession();

// Whether path is (by its device and inode, whatever the name) one of the store files the
// user's profile lists; false when the profile cannot be read.
bool IsStoreOfProfile(const wxString& path);

// Registers the session over the file backend under "Redemption.RDOSession".
void RegisterStoreServer();

} // namespace rdo
