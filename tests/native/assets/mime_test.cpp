/*
 * Checks how mimeTypeFor picks a content type from a path and the first bytes of a body. A known
 * byte signature decides first, whatever the extension. Otherwise the extension decides, and SVG
 * keeps its extension even when the body looks like markup. The cases also pin the fallbacks: a
 * path with no dot gives application/octet-stream, and an extension not on the list gives
 * text/html.
 */
#include "assets/mime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::assets::mimeTypeFor;

// Copies the text's characters into the byte vector form that mimeTypeFor takes for a body.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Mime, ExtensionsDecideWhenNoSignatureMatches) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.bin", "application/octet-stream"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.html", "text/html"},
      {"a.wasm", "text/html"},
      {"a.JS", "text/html"},
      {"README", "application/octet-stream"},
      {"dir.d/file", "text/html"},
  };
  // "plain words" matches no signature, so each type comes from the extension alone. a.JS getting
  // text/html shows the match is case-sensitive, and dir.d/file shows that a dot in a directory
  // name still counts as an extension.
  for (const auto& c : cases) EXPECT_EQ(mimeTypeFor(c.path, bytes("plain words")), c.type) << c.path;
}

// Every body goes under a .js name, so any type other than text/javascript can only come from the
// signature. Building a std::string with an explicit length keeps the NUL bytes that the WebP, ICO
// and HEIC signatures hold.
TEST(Mime, SignaturesWinOverTheExtension) {
  const struct {
    std::string body;
    const char* type;
  } cases[] = {
      {std::string("\x89PNG\r\n\x1a\n....", 12), "image/png"},
      {std::string("\xff\xd8\xff\xe0", 4), "image/jpeg"},
      {"GIF89a....", "image/gif"},
      {std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "image/webp"},
      {"BM......", "image/bmp"},
      {std::string("\x00\x00\x01\x00\x01\x00", 6), "image/x-icon"},
      {std::string("\x00\x00\x00\x18"
                   "ftypheic",
                   12),
       "image/heic"},
      {"wOF2....", "font/woff2"},
      {std::string("PK\x03\x04", 4), "application/zip"},
      {"%PDF-1.7", "application/pdf"},
      {"  <!DOCTYPE HTML><p>", "text/html"},
      {"<html>", "text/html"},
      {"<?xml version=\"1.0\"?>", "text/xml"},
      {"#!/bin/sh\n", "text/x-shellscript"},
  };
  for (const auto& c : cases) EXPECT_EQ(mimeTypeFor("file.js", bytes(c.body)), c.type) << c.type;
}

TEST(Mime, SvgGoesByItsExtensionEvenWithAMarkupBody) {
  EXPECT_EQ(mimeTypeFor("logo.svg", bytes("<!doctype html>")), "image/svg+xml");
}

TEST(Mime, ScriptsAndStylesheetsFallThroughToTheirExtension) {
  EXPECT_EQ(mimeTypeFor("assets/index.js", bytes("import{a as b}from\"./x.js\";")), "text/javascript");
  EXPECT_EQ(mimeTypeFor("assets/index.css", bytes(":root{--a:1}body{margin:0}")), "text/css");
  EXPECT_EQ(mimeTypeFor("assets/worker.js", bytes("(function(){})()")), "text/javascript");
}

}  // namespace
