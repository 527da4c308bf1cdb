#include "app/context.hpp"

namespace velmora::app {

AppContext buildGeneratedContext(const assets::EmbeddedAssetTable& assets) {
#ifdef VELMORA_MALFORMED_VERSION_FOR_TESTS
  // A test build that proves a failing context build ends start-up.
  ShellConfig config = shellConfig;
  config.version = "0.2";
  return buildContext(config, assets);
#else
  return buildContext(shellConfig, assets);
#endif
}

}  // namespace velmora::app
