#include "platform/rdo/pff_session.h"

#include "platform/rdo/pst_store.h"
#include "platform/rdo/server.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rdo {

namespace {
// Why the file cannot be a store before any of it is read; "" when it is a regular file that
// opens. The open does not block, so a FIFO listed as a store cannot hold the logon.
wxString FileProblem(const wxString& path)
{
    const std::string name = path.utf8_string();
    const wxString quoted = "'" + path + "'";
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return quoted + ": the file does not exist";
        return quoted + ": the file cannot be read: " + wxString::FromUTF8(std::strerror(err));
    }
    if (!S_ISREG(st.st_mode))
        return quoted + ": not a regular file";
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return quoted + ": the file cannot be read: " + wxString::FromUTF8(std::strerror(errno));
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? wxString() : quoted + ": not a regular file";
}

// Whether the store's text decoder can be made for the code page.
bool CodePageAvailable(int codePage)
{
    try {
        PffTextDecoder probe(codePage);
        return true;
    } catch (const BackendError&) {
        return false;
    }
}

// Why the line's store cannot be opened, before the store itself is tried; "" when it can be.
wxString EntryProblem(const ProfileEntry& entry)
{
    if (!entry.problem.empty())
        return entry.problem;
    if (entry.path.empty())
        return wxString::Format("profile line %d: no file is named", entry.line);
    if (const wxString problem = FileProblem(entry.path); !problem.empty())
        return problem;
    if (!CodePageAvailable(entry.codePage))
        return wxString::Format("'%s': code page %d is not available on this system", entry.path, entry.codePage);
    return wxString();
}
} // namespace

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
        slot.failure = EntryProblem(slot.entry);
        if (slot.failure.empty()) {
            try {
                slot.store = std::make_shared<PstStore>(slot.entry.path, slot.entry.codePage);
            } catch (const BackendError& e) {
                // The store's own reason (not a store file, a damaged header), with the file named.
                slot.failure = wxString::FromUTF8(e.what());
                if (!slot.failure.Contains(slot.entry.path))
                    slot.failure = "'" + slot.entry.path + "': " + slot.failure;
            }
        }
    }
    if (!slot.store)
        throw BackendError(slot.failure.utf8_string());
    return slot.store;
}

std::shared_ptr<StoreSource> PffSession::StoreById(const wxString& storeId)
{
    // A file may be listed twice, once on a line that cannot be used: the usable line serves.
    std::optional<BackendError> failure;
    for (int i = 0; i < StoreCount(); ++i) {
        const wxString& path = m_slots[i].entry.path;
        if (path.empty() || !storeId.EndsWith(path))
            continue;
        try {
            if (Store(i)->StoreId() == storeId)
                return m_slots[i].store;
        } catch (const BackendError& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
    return nullptr;
}

bool IsStoreOfProfile(const wxString& path)
{
    struct stat target {};
    if (::stat(path.utf8_string().c_str(), &target) != 0)
        return false;
    std::vector<ProfileEntry> entries;
    try {
        entries = ReadProfile(ProfileFilePath());
    } catch (const BackendError&) {
        return false;
    }
    for (const ProfileEntry& entry : entries) {
        struct stat store {};
        if (!entry.path.empty() && ::stat(entry.path.utf8_string().c_str(), &store) == 0 &&
            store.st_dev == target.st_dev && store.st_ino == target.st_ino)
            return true;
    }
    return false;
}

std::shared_ptr<SessionSource> OpenProfileSession()
{
    return std::make_shared<PffSession>(ReadProfile(ProfileFilePath()));
}

} // namespace rdo
