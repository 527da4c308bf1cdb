#pragma once

#include <string>

namespace velmora::text {

// Replaces every "\uXXXX" escape of a lone UTF-16 surrogate in JSON text by "\ufffd", so that
// the text parses; true when there was one. Pairs and every other escape stay as they are.
bool replaceLoneSurrogateEscapes(std::string& json);

}  // namespace velmora::text
