/*
 * Chooses the Content-Type of a served file. mimeTypeFor, except for ".svg", first asks
 * mimeTypeBySignature, which tries the fixed signature table in order (first match wins), then ISO
 * media brands, then markup sniffing. When sniffing gives nothing, mimeTypeByExtension maps a few
 * known extensions, names any other dotted path HTML and a path without a dot a binary stream.
 */
#include "assets/mime.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace velmora::assets {

namespace {

// A byte pattern at an offset; -1 in the pattern matches any byte.
struct Signature {
  std::size_t offset;
  // The pattern uses ints rather than bytes so that -1 can stand for any byte.
  std::initializer_list<int> bytes;
  std::string_view type;
};

bool matches(std::span<const std::uint8_t> body, const Signature& signature) {
  // A body too short to hold the whole pattern at its offset never matches, so a 2-byte body fails
  // an 8-byte pattern.
  if (body.size() < signature.offset + signature.bytes.size()) return false;
  std::size_t i = signature.offset;
  for (const int b : signature.bytes) {
    // The byte is promoted to int for the comparison, and a negative pattern entry is skipped.
    if (b >= 0 && body[i] != b) return false;
    ++i;
  }
  return true;
}

// ISO base media files carry "ftyp" and a brand at offset 4.
std::optional<std::string_view> isoMediaType(std::span<const std::uint8_t> body) {
  // This needs 12 bytes: 4 before "ftyp" and 4 of brand after it.
  if (body.size() < 12 || body[4] != 'f' || body[5] != 't' || body[6] != 'y' || body[7] != 'p') return {};
  const std::string_view brand(reinterpret_cast<const char*>(body.data() + 8), 4);
  if (brand == "avif" || brand == "avis") return "image/avif";
  if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis") return "image/heic";
  if (brand == "mif1" || brand == "msf1") return "image/heif";
  if (brand == "qt  ") return "video/quicktime";
  if (brand == "M4A ") return "audio/mp4";
  // Brands are compared exactly, so case and the trailing spaces count. Any other brand falls back
  // to video/mp4.
  return "video/mp4";
}

// Markup sniffing: optional leading whitespace, then a tag name ended by a space or ">".
std::optional<std::string_view> markupType(std::span<const std::uint8_t> body) {
  std::size_t start = 0;
  while (start < body.size() && (body[start] == ' ' || body[start] == '\t' || body[start] == '\n' ||
                                 body[start] == '\r' || body[start] == '\f'))
    ++start;
  const auto startsWithTag = [&](std::string_view tag) {
    // The tag needs one more byte after it as a terminator, so a body holding only "<p" does not
    // match.
    if (body.size() < start + tag.size() + 1) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      // Only the body byte is lowered, so the tags must be written in lower case; "<HTML>" then
      // matches "<html".
      if (std::tolower(body[start + i]) != tag[i]) return false;
    }
    const std::uint8_t end = body[start + tag.size()];
    // Requiring a space or '>' keeps "<pre>" from matching "<p" and "<br/>" from matching "<br".
    // It also means "<!--x" is not sniffed as a comment.
    return end == ' ' || end == '>';
  };
  // All entries give text/html, so their order does not change the result.
  static constexpr std::array<std::string_view, 17> htmlTags = {
      "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
      "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
  for (const std::string_view tag : htmlTags) {
    if (startsWithTag(tag)) return "text/html";
  }
  const std::string_view xml = "<?xml";
  // Unlike the HTML tags, "<?xml" is matched case-sensitively and needs no terminator byte.
  if (body.size() >= start + xml.size() &&
      std::equal(xml.begin(), xml.end(), body.begin() + static_cast<std::ptrdiff_t>(start)))
    return "text/xml";
  return {};
}

// Entries are tried in order and the first match wins. The entries sharing a four-byte prefix skip
// the next four bytes and differ at bytes 8 to 11, and the offset-257 entry needs a body of at
// least 262 bytes.
const Signature signatures[] = {
    {0, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "image/png"},
    {0, {0xFF, 0xD8, 0xFF}, "image/jpeg"},
    {0, {'G', 'I', 'F', '8', '7', 'a'}, "image/gif"},
    {0, {'G', 'I', 'F', '8', '9', 'a'}, "image/gif"},
    {0, {'R', 'I', 'F', 'F', -1, -1, -1, -1, 'W', 'E', 'B', 'P'}, "image/webp"},
    {0, {'B', 'M'}, "image/bmp"},
    {0, {0x00, 0x00, 0x01, 0x00}, "image/x-icon"},
    {0, {'I', 'I', 0x2A, 0x00}, "image/tiff"},
    {0, {'M', 'M', 0x00, 0x2A}, "image/tiff"},
    {0, {'I', 'D', '3'}, "audio/mpeg"},
    {0, {0xFF, 0xFB}, "audio/mpeg"},
    {0, {'O', 'g', 'g', 'S'}, "audio/ogg"},
    {0, {'f', 'L', 'a', 'C'}, "audio/x-flac"},
    {0, {'R', 'I', 'F', 'F', -1, -1, -1, -1, 'W', 'A', 'V', 'E'}, "audio/x-wav"},
    {0, {'R', 'I', 'F', 'F', -1, -1, -1, -1, 'A', 'V', 'I', ' '}, "video/x-msvideo"},
    {0, {0x1A, 0x45, 0xDF, 0xA3}, "video/webm"},
    {0, {'w', 'O', 'F', 'F'}, "font/woff"},
    {0, {'w', 'O', 'F', '2'}, "font/woff2"},
    {0, {0x00, 0x01, 0x00, 0x00, 0x00}, "font/ttf"},
    {0, {'O', 'T', 'T', 'O'}, "font/otf"},
    {0, {'P', 'K', 0x03, 0x04}, "application/zip"},
    {0, {0x1F, 0x8B}, "application/gzip"},
    {0, {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}, "application/x-7z-compressed"},
    {0, {'R', 'a', 'r', '!', 0x1A, 0x07}, "application/vnd.rar"},
    {257, {'u', 's', 't', 'a', 'r'}, "application/x-tar"},
    {0, {'%', 'P', 'D', 'F', '-'}, "application/pdf"},
    {0, {'{', '\\', 'r', 't', 'f'}, "application/rtf"},
    {0, {0x00, 'a', 's', 'm'}, "application/wasm"},
    {0, {'#', '!'}, "text/x-shellscript"},
};

}  // namespace

std::string_view mimeTypeBySignature(std::span<const std::uint8_t> body) {
  for (const Signature& signature : signatures) {
    if (matches(body, signature)) return signature.type;
  }
  // The fixed signatures are tried before the ISO brand check and markup sniffing.
  if (const auto type = isoMediaType(body)) return *type;
  if (const auto type = markupType(body)) return *type;
  // An empty view tells mimeTypeFor to use the extension.
  return {};
}

std::string_view mimeTypeByExtension(std::string_view path) {
  // rfind searches the whole path, so a dot in a directory counts. For "a.b/c" the extension is
  // "b/c", which is not in the table and gives text/html.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view extension = path.substr(dot + 1);
  struct Entry {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr Entry table[] = {
      {"css", "text/css"},          {"less", "text/css"},
      {"sass", "text/css"},         {"styl", "text/css"},
      {"csv", "text/csv"},          {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},    {"mjs", "text/javascript"},
      {"json", "application/json"}, {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},         {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},   {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  for (const Entry& entry : table) {
    // The comparison is case-sensitive, so "STYLE.CSS" misses "css".
    if (entry.extension == extension) return entry.type;
  }
  // Every unlisted extension, including "html" and "png", ends here. Image bodies are normally
  // typed by their signature before this point.
  return "text/html";
}

std::string mimeTypeFor(std::string_view path, std::span<const std::uint8_t> body) {
  // ".svg" paths skip sniffing, so an SVG starting with "<?xml" gets image/svg+xml rather than
  // text/xml. The suffix test is case-sensitive.
  if (!path.ends_with(".svg")) {
    const std::string_view bySignature = mimeTypeBySignature(body);
    if (!bySignature.empty() && bySignature != "text/plain") return std::string(bySignature);
  }
  return std::string(mimeTypeByExtension(path));
}

}  // namespace velmora::assets
