// The MAPI properties of one libpff item (message store, folder, message, attachment), read by tag.
#pragma once

#include "platform/rdo/backend.h"
#include "tests/support/pff_reference/pff_file.h"

#include <libpff.h>
#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rdo {

class PffProperties {
public:
    // item stays the caller's and must outlive this object; what names the item in errors.
    PffProperties(PffFile& file, libpff_item_t* item, wxString what);
    ~PffProperties();
    PffProperties(const PffProperties&) = delete;
    PffProperties& operator=(const PffProperties&) = delete;

    // The property with the identifier of tag, whatever its stored type (8-bit or Unicode text
    // alike). nullopt: the item has no such property. Throws BackendError when the item's
    // properties cannot be read (a damaged item, a failed fetch) or the value is damaged or of a
    // type we do not carry (floating point, GUID, multi-valued).
    std::optional<PropValue> Get(uint32_t tag);
    // A text property; "" when it is absent.
    wxString Text(uint32_t tag);
    // A binary property; empty when it is absent.
    std::vector<uint8_t> Binary(uint32_t tag);

private:
    libpff_record_set_t* RecordSet();
    // The value of a property of tag stored as valueType; what() names it in errors.
    template <class What>
    PropValue Decode(uint32_t tag, uint32_t valueType, std::vector<uint8_t> data, const What& what);

    PffFile& m_file;
    libpff_item_t* m_item;
    wxString m_what;
    libpff_record_set_t* m_set = nullptr;
    bool m_empty = false; // the item has no property set at all
    std::string m_failure; // why the property set could not be read; reads fail alike without asking again
};

} // namespace rdo
