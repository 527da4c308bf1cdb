/*
 * A plain metadata record; its text fields are views, so the characters they point at must outlive
 * it.
 */
#pragma once

#include <string_view>

#include "app/version.hpp"

namespace velmora::app {

struct PackageInfo {
  std::string_view name;
  Version version;
  std::string_view authors;
  std::string_view description;
  std::string_view sourcePackageName;
};

}  // namespace velmora::app
