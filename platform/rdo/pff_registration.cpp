// Kept apart from the session so that code using the file backend alone does not pull in the
// server objects.
#include "platform/com/class_registry.h"
#include "platform/rdo/server.h"

namespace rdo {

void RegisterStoreServer()
{
    RegisterAutomationClass(L"Redemption.RDOSession", [] { return NewSessionObject(OpenProfileSession); });
}

} // namespace rdo
