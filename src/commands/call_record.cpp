/*
 * Reads one request record's JSON text into a CallRecord. The text is parsed without exceptions
 * and must be an object with an integer id. The key, command, headers and args are copied into the
 * call, and the whole parsed object stays in fields so attachBody can later take a raw body from
 * it. A lone surrogate, whether escaped in the text or reported by the caller, keeps the call but
 * marks it unreadable, so the dispatcher answers it with an error.
 */
#include "commands/call_record.hpp"

#include <cctype>

#include "text/json_surrogates.hpp"

namespace velmora::platform {

namespace {

using nlohmann::json;

std::string stringField(const json& object, const char* name) {
  const auto field = object.find(name);
  return field != object.end() && field->is_string() ? field->get<std::string>() : std::string();
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<CallRecord> parseCallRecord(std::string text, bool textWasValid, const std::string& windowLabel,
                                          const std::string& origin) {
  // A lone surrogate cannot become UTF-8: the call is answered with an error instead of being lost.
  const bool loneSurrogate = text::replaceLoneSurrogateEscapes(text) || !textWasValid;
  // With exceptions off, bad JSON gives a discarded value that is not an object, so the next check
  // returns none.
  json fields = json::parse(text, nullptr, false);
  if (!fields.is_object() || !fields.contains("id") || !fields["id"].is_number_integer()) return std::nullopt;
  CallRecord record{fields["id"].get<std::int64_t>(), json(), {}};
  IncomingCall& call = record.call;
  call.invokeKey = stringField(fields, "key");
  call.commandKey = stringField(fields, "command");
  call.windowLabel = windowLabel;
  // The web view's label is the window's label here.
  call.webviewLabel = windowLabel;
  call.origin = origin;
  if (const auto headers = fields.find("headers"); headers != fields.end() && headers->is_object()) {
    for (const auto& [name, value] : headers->items()) {
      // Non-string header values are skipped, and names that differ only in case keep the value of
      // whichever is iterated last.
      if (value.is_string()) call.headers[lowerCase(name)] = value.get<std::string>();
    }
  }
  // An args member of any JSON type passes through unchanged; without one the payload is an empty
  // object.
  call.payload = fields.contains("args") ? fields["args"] : json::object();
  if (loneSurrogate) call.unreadable = "invalid call: a text holds a lone UTF-16 surrogate";
  // This runs last because the copies above read from fields.
  record.fields = std::move(fields);
  return record;
}

}  // namespace velmora::platform
