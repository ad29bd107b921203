// Limits the store server keeps to and its callers derive theirs from.
#pragma once

#include <cstddef>

namespace rdo {

// Bytes of a message's transport headers handed out: the sender is looked for in the lines before
// the first empty one, and real headers are a few KB (long Received chains some tens of KB).
// Texts of 8-bit code pages give one character per byte, so no caller sees more characters.
inline constexpr size_t kTransportHeadersRead = 1024 * 1024;

} // namespace rdo
