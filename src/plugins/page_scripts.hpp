#pragma once

#include <string_view>

namespace velmora::plugins {

// Scripts the dialog and opener groups inject into every page at document creation.
extern const std::string_view dialogPageScript;
extern const std::string_view openerPageScript;

}  // namespace velmora::plugins
