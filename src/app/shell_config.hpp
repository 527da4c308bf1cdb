/*
 * Declares the built-in shell configuration as a constexpr value made entirely of default member
 * initialisers: one window, security settings with no content security policy, build paths and
 * bundle icon paths. Its text fields are views of string literals, so the value can be constexpr
 * and copying it copies no text.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velmora::app {

// The one window; keys as the window configuration names them. Sizes in logical pixels.
struct WindowDefinition {
  // The permission table grants every command to the window pattern "main" only, so a different
  // label here leaves the page with no allowed command.
  std::string_view label = "main";
  bool create = true;
  std::string_view url = "index.html";
  std::string_view title = "Velmora";
  int width = 1100;
  int height = 780;
  std::optional<int> minWidth = 860;
  std::optional<int> minHeight = 600;
  std::optional<int> maxWidth;
  std::optional<int> maxHeight;
  std::optional<int> x;
  std::optional<int> y;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool alwaysOnTop = false;
  bool alwaysOnBottom = false;
  bool skipTaskbar = false;
  bool contentProtected = false;
  bool visibleOnAllWorkspaces = false;
  // Off: files dragged onto the window reach the page's own drop handling.
  bool dragDropEnabled = false;
  bool incognito = false;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  bool allowLinkPreview = true;
  bool generalAutofillEnabled = true;
};

struct SecurityConfig {
  std::optional<std::string_view> contentSecurityPolicy;
  std::optional<std::string_view> devContentSecurityPolicy;
  bool freezePrototype = false;
};

struct BuildConfig {
  // Parsed into AppContext::devUrl when the context is built.
  std::string_view devUrl = "http://localhost:1420";
  std::string_view frontendDist = "../dist";
};

struct BundleConfig {
  // The array size must match the number of paths listed.
  std::array<std::string_view, 4> icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                           "icons/icon.ico"};
};

struct ShellConfig {
  std::string_view productName = "Velmora";
  // Parsed when the context is built; the test build replaces it with "0.2" to make that build
  // fail.
  std::string_view version = "0.2.0";
  std::string_view identifier = "com.quorvane.app";
  // Exactly one window, with every field at its default.
  std::array<WindowDefinition, 1> windows{};
  SecurityConfig security{};
  bool withGlobalScript = false;
  BuildConfig build{};
  BundleConfig bundle{};
};

// The built-in configuration.
inline constexpr ShellConfig shellConfig{};

}  // namespace velmora::app
