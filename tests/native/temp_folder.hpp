/*
 * Filesystem helpers for tests. TempFolder makes a unique folder and removes it with everything in
 * it when destroyed. The free functions read, write and list files, and URL-encode paths the way
 * the page's headers carry them.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, which is why the buffer is writable.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    // Restores owner access on the top folder first, so a test that took its permissions away does
    // not block the removal. Errors are ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names a folder holds, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A path as the page sends it in a header: URL-encoded.
inline std::string encoded(const std::filesystem::path& path) {
  std::string text;
  for (const unsigned char c : path.string()) {
    // Letters, digits and / - . _ pass through. Any other byte becomes %XX in upper-case hex, so a
    // space gives %20.
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_') {
      text += static_cast<char>(c);
    } else {
      constexpr char hex[] = "0123456789ABCDEF";
      text += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return text;
}

}  // namespace velmora::testing
