#pragma once

#include <cstdint>
#include <span>

#include "app/package_info.hpp"
#include "app/permissions.hpp"
#include "app/shell_config.hpp"
#include "app/version.hpp"
#include "app/window_icon.hpp"
#include "assets/asset_table.hpp"

namespace velmora::app {

// Everything the shell is started with; built once per launch, never changed.
struct AppContext {
  ShellConfig config;
  Version version;
  Url devUrl;
  PackageInfo package;
  std::span<const std::uint8_t, windowIconBytes> windowIcon;
  assets::EmbeddedAssetTable assets;
  CommandPermissions permissions;
};

// Builds the context from `config`; a malformed built-in value throws LocatedError.
AppContext buildContext(const ShellConfig& config, const assets::EmbeddedAssetTable& assets);

// The context of the built-in configuration.
AppContext buildGeneratedContext(const assets::EmbeddedAssetTable& assets);

}  // namespace velmora::app
