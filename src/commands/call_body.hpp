#pragma once

// A raw request body as the page sends it: base64 parts of a few MiB, each acknowledged, under
// the call's id and its declared total, then the last part inside the call record itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/byte_transfers.hpp"
#include "commands/call_record.hpp"

namespace velmora::platform {

// Takes one earlier part of call `id`'s body; the error text when it is refused. `total` comes
// as a JavaScript number.
std::optional<std::string> takeBodyPart(ByteTransfers& transfers, std::int64_t id, double total,
                                        std::u16string_view base64);

// Gives `record` its raw body when it carries one ("body", and "total" when parts came first).
// A body that cannot be made whole leaves the call unreadable with the refusal's text.
void attachBody(CallRecord& record, ByteTransfers& transfers);

}  // namespace velmora::platform
