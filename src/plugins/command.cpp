/*
 * Reads command arguments: a required text member that raises CommandFailure otherwise, and the
 * argument record of a call.
 */
#include "plugins/command.hpp"

namespace velmora::plugins {

std::string textArgument(const nlohmann::json& args, std::string_view name, std::string_view command) {
  const std::string key(name);
  // An array, a missing key or a number gives the same error, for example "invalid args `path` for
  // command `read_dir`: expected a text".
  if (!args.is_object() || !args.contains(key) || !args[key].is_string()) {
    throw CommandFailure("invalid args `" + key + "` for command `" + std::string(command) +
                         "`: expected a text");
  }
  return args[key].get<std::string>();
}

const nlohmann::json& argumentRecord(const platform::CommandRequest& request) {
  // Static, so the returned reference stays valid after the call when the payload holds no JSON.
  static const nlohmann::json empty = nlohmann::json::object();
  const auto* args = std::get_if<nlohmann::json>(&request.payload);
  return args ? *args : empty;
}

}  // namespace velmora::plugins
