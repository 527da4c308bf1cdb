/*
 * Assembles the launch's AppContext from the built-in configuration and the embedded assets: the
 * version text is parsed once and shared by the context and its package record, the dev URL is
 * parsed, and the fixed permission table is built.
 */
#include "app/context.hpp"

namespace velmora::app {

AppContext buildContext(const ShellConfig& config, const assets::EmbeddedAssetTable& assets) {
  const Version version = parseVersion(config.version);
  return AppContext{
      .config = config,
      .version = version,
      .devUrl = parseUrl(config.build.devUrl),
      .package =
          PackageInfo{
              .name = config.productName,
              .version = version,
              .authors = "",
              .description = "Velmora —— 本地图片批处理工具",
              .sourcePackageName = "quorvane-desktop",
          },
      .windowIcon = defaultWindowIcon,
      .assets = assets,
      .permissions = buildCommandPermissions(),
  };
}

}  // namespace velmora::app
