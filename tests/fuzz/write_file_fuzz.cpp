// What the file-writing command parses before it touches a file: the "options" header, the body
// as a JSON list, the path header and the path rules (no file is opened here).
#include "app/permissions.hpp"
#include "fuzz_input.hpp"
#include "plugins/fs/scoped_path.hpp"
#include "plugins/fs/write_file.hpp"
#include "text/percent_decoding.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const app::Scope scope = app::buildCommandPermissions().globalScopes.at("fs");
  const std::vector<std::string> parts = fuzz::partsOf(fuzz::textOf(data, size), 3);
  (void)plugins::parseWriteOptions({{"options", parts.front()}});
  try {
    const auto body = nlohmann::json::parse(parts[parts.size() > 1 ? 1 : 0], nullptr, false);
    if (!body.is_discarded()) (void)plugins::bodyBytes(body);
  } catch (const plugins::CommandFailure&) {
  }
  try {
    const std::filesystem::path path = plugins::scopedPath(text::percentDecode(parts.back()), scope);
    fuzz::require(!path.empty());
    fuzz::require(path.string().find('\0') == std::string::npos);
  } catch (const plugins::CommandFailure&) {
  }
  return 0;
}
