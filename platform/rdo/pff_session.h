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
    // Throws BackendError for a line whose file is missing, unreadable or not a store, again on
    // every call; the other stores stay usable.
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
