// Kept apart from the session so that code using the file backend alone does not pull in the
// server objects.
#include "platform/com/class_registry.h"
#include "platform/rdo/server.h"

#include <cstdlib>

namespace rdo {

void RegisterStoreServer()
{
    // Every item's date is turned into local time. Without TZ, the C library reads the zone file
    // again on each conversion; naming the system's zone file keeps its first reading.
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
    RegisterAutomationClass(L"Redemption.RDOSession", [] { return NewSessionObject(OpenProfileSession); });
}

} // namespace rdo
