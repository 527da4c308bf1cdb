#pragma once

#include <string>

namespace velmora::app {

// A command key as the page sends it, "plugin:<group>|<command>", read once where the call
// enters the shell; the permission check and the dispatcher take its parts from here.
struct CommandKey {
  std::string text;     // the key as sent
  bool plugin = false;  // it starts with "plugin:"
  bool split = false;   // a "|" follows the prefix: `group` and `command` hold the two sides
  std::string group;
  std::string command;

  CommandKey() = default;
  CommandKey(std::string key);  // a key is its text: calls and tests pass the text itself
  CommandKey(const char* key) : CommandKey(std::string(key)) {}
};

}  // namespace velmora::app
