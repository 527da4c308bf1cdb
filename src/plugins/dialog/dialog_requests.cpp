/*
 * Turns dialog arguments into request structs, where an absent or wrongly typed optional member
 * becomes its default, and shapes chosen paths into the page's answer.
 */
#include "plugins/dialog/dialog_requests.hpp"

#include "plugins/command.hpp"

namespace velmora::plugins {

namespace {

// A member of any other type yields the empty string, the same as an absent one.
std::string optionalText(const nlohmann::json& object, const char* name) {
  const auto member = object.find(name);
  return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// Only a real true counts: the string "true" or the number 1 gives false.
bool optionalFlag(const nlohmann::json& object, const char* name) {
  const auto member = object.find(name);
  return member != object.end() && member->is_boolean() && member->get<bool>();
}

}  // namespace

OpenDialogRequest parseOpenRequest(const nlohmann::json& args) {
  // Absent options become an empty record, so every field takes its default; present options that
  // are not a record, such as an array, fail the command.
  const nlohmann::json options =
      args.is_object() && args.contains("options") ? args["options"] : nlohmann::json::object();
  if (!options.is_object())
    throw CommandFailure("invalid args `options` for command `open`: expected a record");
  OpenDialogRequest request{.title = optionalText(options, "title"),
                            .directory = optionalFlag(options, "directory"),
                            .multiple = optionalFlag(options, "multiple"),
                            .defaultPath = {}};
  // An empty defaultPath leaves the optional unset, the same as an absent one.
  if (const std::string path = optionalText(options, "defaultPath"); !path.empty())
    request.defaultPath = path;
  return request;
}

nlohmann::json openAnswer(const std::vector<std::string>& chosen, bool multiple) {
  // Nothing chosen answers null whether or not several paths were allowed.
  if (chosen.empty()) return nullptr;
  // With multiple the answer is a list even for one path: {"/a"} gives ["/a"], and without
  // multiple gives "/a".
  if (multiple) return chosen;
  return chosen.front();
}

MessageRequest parseMessageRequest(const nlohmann::json& args) {
  // Only message is required; a missing or non-text message fails the command.
  MessageRequest request{.message = textArgument(args, "message", "message"),
                         .title = optionalText(args, "title"),
                         .kind = optionalText(args, "kind")};
  // Any other kind string is passed through unchecked.
  if (request.kind.empty()) request.kind = "info";
  return request;
}

}  // namespace velmora::plugins
