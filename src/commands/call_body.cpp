#include "commands/call_body.hpp"

#include <cmath>

#include "text/base64.hpp"

namespace velmora::platform {

namespace {

constexpr const char* notBase64Error = "invalid call: a body part is not base64";

// A whole, non-negative count of bytes that a JavaScript number holds exactly.
std::optional<std::uint64_t> byteCount(double value) {
  if (!(value >= 0 && value <= 9007199254740991.0) || value != std::floor(value)) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

}  // namespace

std::optional<std::string> takeBodyPart(ByteTransfers& transfers, std::int64_t id, double total,
                                        std::u16string_view base64) {
  const std::optional<std::uint64_t> count = byteCount(total);
  Bytes part;
  std::optional<std::string> refusal;
  if (!count)
    refusal = bodyMismatchError;
  else if (!text::appendBase64Decoded(base64, part))
    refusal = notBase64Error;
  else
    return transfers.append(id, *count, part);
  // A refused part ends its body: nothing gathered before it may join a later call.
  transfers.forget(id);
  return refusal;
}

void attachBody(CallRecord& record, ByteTransfers& transfers) {
  const nlohmann::json& fields = record.fields;
  const auto body = fields.find("body");
  if (body == fields.end() || !body->is_string()) return;
  Bytes last;
  const bool decoded = text::appendBase64Decoded(body->get_ref<const std::string&>(), last);
  const auto total = fields.find("total");
  if (total == fields.end()) {
    if (decoded)
      record.call.payload = RawBody{std::move(last)};
    else
      record.call.unreadable = notBase64Error;
    return;
  }
  // Whatever the record holds, the parts sent under its id end here.
  std::variant<Bytes, std::string> whole =
      transfers.finish(record.id, total->is_number_unsigned() ? total->get<std::uint64_t>() : 0, last);
  if (!decoded)
    record.call.unreadable = notBase64Error;
  else if (!total->is_number_unsigned())
    record.call.unreadable = bodyMismatchError;
  else if (auto* error = std::get_if<std::string>(&whole))
    record.call.unreadable = std::move(*error);
  else
    record.call.payload = RawBody{std::get<Bytes>(std::move(whole))};
}

}  // namespace velmora::platform
