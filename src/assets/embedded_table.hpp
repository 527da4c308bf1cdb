#pragma once

#include "assets/asset_table.hpp"

namespace velmora::generated {

// The built page, compiled into the executable by tools/embed-assets.
const assets::EmbeddedAssetTable& embeddedAssetTable();

}  // namespace velmora::generated
