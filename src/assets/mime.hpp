#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora::assets {

// The Content-Type of a served file: ".svg" by its extension, otherwise by the body's
// signature (unless that says "text/plain"), otherwise by the extension of `path`.
std::string mimeTypeFor(std::string_view path, std::span<const std::uint8_t> body);

// The type a file signature gives the body, or empty when none matches.
std::string_view mimeTypeBySignature(std::span<const std::uint8_t> body);

// The type named by the text after the last "." of `path`.
std::string_view mimeTypeByExtension(std::string_view path);

}  // namespace velmora::assets
