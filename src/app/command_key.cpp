/*
 * Splits a key such as "plugin:fs|open" once: `plugin` records the prefix, and only when a "|"
 * follows it are `group` ("fs") and `command` ("open") filled.
 */
#include "app/command_key.hpp"

#include <string_view>

namespace velmora::app {

CommandKey::CommandKey(std::string key) : text(std::move(key)) {
  constexpr std::string_view prefix = "plugin:";
  const std::string_view view = text;
  plugin = view.starts_with(prefix);
  const std::size_t bar = view.find('|', prefix.size());
  split = plugin && bar != std::string_view::npos;
  if (split) {
    group = view.substr(prefix.size(), bar - prefix.size());
    command = view.substr(bar + 1);
  }
}

}  // namespace velmora::app
