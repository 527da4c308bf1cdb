#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace velmora::testing {

// What a shell command writes to its standard output; empty when it cannot start.
inline std::string commandOutput(const std::string& command) {
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

}  // namespace velmora::testing
