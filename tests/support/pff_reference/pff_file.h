// One opened PST or OST file and the helpers that turn libpff's answers into ours.
#pragma once

#include "platform/rdo/pff_text.h"

#include <libpff.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

namespace rdo {

struct PffItemFree {
    void operator()(libpff_item_t* item) const { libpff_item_free(&item, nullptr); }
};
using PffItemPtr = std::unique_ptr<libpff_item_t, PffItemFree>;

// Throws BackendError "what: libpff: <libpff's message>" and frees error.
[[noreturn]] void ThrowPffError(const wxString& what, libpff_error_t*& error);
// Frees an error whose failure the caller answers otherwise.
void DiscardPffError(libpff_error_t*& error);

// A store file opened read-only, with the decoder of its texts. Every source made from the file
// holds it, so the handle outlives their items. Belongs to one session and one thread.
class PffFile {
public:
    // Throws BackendError when the file is missing, unreadable or not a PST/OST store.
    PffFile(const wxString& path, int codePage);
    ~PffFile();
    PffFile(const PffFile&) = delete;
    PffFile& operator=(const PffFile&) = delete;

    libpff_file_t* Handle() const { return m_handle; }
    const wxString& Path() const { return m_path; }
    PffTextDecoder& Text() { return m_text; }

    // The count libpff answered (result and count of one get_number_of_* call) of the things
    // (kind) that owner holds. A missing table answers -1 and counts as none; a count that the
    // file cannot hold throws BackendError.
    int Count(int result, int count, libpff_error_t*& error, const char* kind, const wxString& owner) const;
    // Whether a value of size bytes can come from this file.
    bool Holds(size_t size) const { return size <= m_size; }
    uint64_t Size() const { return m_size; }

private:
    wxString m_path;
    PffTextDecoder m_text;
    libpff_file_t* m_handle = nullptr;
    uint64_t m_size = 0;
};

} // namespace rdo
