#pragma once

#include <filesystem>

#include "app/permissions.hpp"
#include "plugins/command.hpp"

namespace velmora::plugins {

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool createNew = false;
  // Whether the folder's leftover part files go first; the later writes of one save skip it.
  bool clearLeftovers = true;
};

// The "options" header: a JSON object of write options; anything else means the defaults.
WriteOptions parseWriteOptions(const Headers& headers);

// The file content a body stands for: raw bytes, or a JSON list of byte values.
Bytes bodyBytes(const platform::CommandPayload& body);

void writeFile(const std::filesystem::path& file, std::string_view shownPath, const Bytes& content,
               const WriteOptions& options);

// "plugin:fs|write_file": raw body, URL-encoded "path" header, "options" header; no folder is created.
void writeFileCommand(const platform::CommandPayload& body, const Headers& headers,
                      const app::Scope& fsScope);

}  // namespace velmora::plugins
