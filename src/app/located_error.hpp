#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace velmora::app {

// An error that remembers where it was raised, for the fatal-error report.
class LocatedError : public std::runtime_error {
 public:
  explicit LocatedError(const std::string& message,
                        std::source_location where = std::source_location::current())
      : std::runtime_error(message), where_(where) {}
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

}  // namespace velmora::app
