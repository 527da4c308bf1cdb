#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::plugins {

// "plugin:dialog|open": what the system's chooser is asked for.
struct OpenDialogRequest {
  std::string title;
  bool directory = false;
  bool multiple = false;
  std::optional<std::string> defaultPath;
};

OpenDialogRequest parseOpenRequest(const nlohmann::json& args);

// The answer: null when cancelled, one path, or a list of paths when several may be chosen.
nlohmann::json openAnswer(const std::vector<std::string>& chosen, bool multiple);

// "plugin:dialog|message": the native message box that stands in for the page's alert box.
struct MessageRequest {
  std::string message;
  std::string title;
  std::string kind;  // "info", "warning" or "error"
};

MessageRequest parseMessageRequest(const nlohmann::json& args);

}  // namespace velmora::plugins
