#pragma once

#include <QString>
#include <optional>

namespace velmora::platform {

// What of the web engine's runtime cannot be found (its helper process or its
// resources), looked up where the engine itself looks; none when all is there.
std::optional<QString> missingWebEngineRuntime();

// The modal error dialog that says the runtime is missing; returns when it is dismissed.
void showMissingRuntimeDialog();

}  // namespace velmora::platform
