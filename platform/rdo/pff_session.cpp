#include "platform/rdo/pff_session.h"

#include "platform/rdo/pst_store.h"
#include "platform/rdo/server.h"

#include <utility>

namespace rdo {

PffSession::PffSession(std::vector<ProfileEntry> entries)
{
    for (ProfileEntry& entry : entries)
        m_slots.push_back(Slot{std::move(entry), nullptr, wxString()});
}

int PffSession::StoreCount() { return static_cast<int>(m_slots.size()); }

std::shared_ptr<StoreSource> PffSession::Store(int index)
{
    if (index < 0 || index >= StoreCount())
        throw BackendError(wxString::Format("the profile has no store %d", index).utf8_string());
    Slot& slot = m_slots[index];
    if (!slot.store && slot.failure.empty()) {
        try {
            if (!slot.entry.problem.empty())
                throw BackendError(slot.entry.problem.utf8_string());
            slot.store = std::make_shared<PstStore>(slot.entry.path, slot.entry.codePage);
        } catch (const BackendError& e) {
            slot.failure = wxString::FromUTF8(e.what());
        }
    }
    if (!slot.store)
        throw BackendError(slot.failure.utf8_string());
    return slot.store;
}

std::shared_ptr<StoreSource> PffSession::StoreById(const wxString& storeId)
{
    for (int i = 0; i < StoreCount(); ++i) {
        const wxString& path = m_slots[i].entry.path;
        if (!path.empty() && storeId.EndsWith(path) && Store(i)->StoreId() == storeId)
            return m_slots[i].store;
    }
    return nullptr;
}

std::shared_ptr<SessionSource> OpenProfileSession()
{
    return std::make_shared<PffSession>(ReadProfile(ProfileFilePath()));
}

} // namespace rdo
