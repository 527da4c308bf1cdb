#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "commands/command_group.hpp"

namespace velmora::plugins {

using platform::Bytes;
using Headers = std::map<std::string, std::string>;

// A failed command; what() is the one error text the page receives.
struct CommandFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text argument `name` of `command`'s argument record.
std::string textArgument(const nlohmann::json& args, std::string_view name, std::string_view command);

// The argument record of a call; a raw body stands for an empty record.
const nlohmann::json& argumentRecord(const platform::CommandRequest& request);

// Runs one command, turning its failure into the error answer.
template <typename Work>
platform::CommandResponse answer(Work&& work) {
  try {
    return work();
  } catch (const CommandFailure& failure) {
    return platform::CommandError{failure.what()};
  }
}

}  // namespace velmora::plugins
