#pragma once

// The Qt-free half of the bridge: one request record as the page sends it,
// {id, key, command, headers?, args? | body...}, read into the call the dispatcher takes.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "commands/command_dispatch.hpp"

namespace velmora::platform {

struct CallRecord {
  std::int64_t id = 0;
  nlohmann::json fields;  // the whole record, for the transport's own members (a raw body's parts)
  IncomingCall call;      // its payload is the argument record; the transport sets a raw body
};

// The record in `text`; none when it is not a record with a whole-number id, since such a call
// cannot be answered. `textWasValid` is false when the text held a lone UTF-16 surrogate before it
// became UTF-8; a lone surrogate escaped inside the text counts the same.
std::optional<CallRecord> parseCallRecord(std::string text, bool textWasValid, const std::string& windowLabel,
                                          const std::string& origin);

}  // namespace velmora::platform
