// The file backend's session: the stores of the profile, each opened on first use with a file
// handle of this session's own.
#pragma once

#include "platform/rdo/backend.h"
#include "platform/rdo/pff_profile.h"

#include <memory>
#include <vector>

namespace rdo {

class PstStore;

class PffSession : public SessionSource {
public:
    explicit PffSession(std::vector<ProfileEntry> entries);

    int StoreCount() override;
    // Throws BackendError for a line that cannot be used, again on every call; the other stores
    // stay usable. The text names the file (or the profile line) and the reason: a bad line,
    // missing, not a regular file, unreadable, a code page not available, or the store's own
    // reason (not a store file, a damaged header). Only regular files are ever opened as stores.
    std::shared_ptr<StoreSource> Store(int index) override;
    // Finds the store by its path first, so that only that file is opened.
    std::shared_ptr<StoreSource> StoreById(const wxString& storeId) override;

private:
    struct Slot {
        ProfileEntry entry;
        std::shared_ptr<PstStore> store;
        wxString failure;
    };
    std::vector<Slot> m_slots;
};

} // namespace rdo
