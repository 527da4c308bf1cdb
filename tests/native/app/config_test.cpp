/*
 * Checks the built-in shell configuration and the context built from it. It pins the product
 * settings, the single window definition and the version and dev URL parsing. It also compares the
 * embedded window icon with an independent decode of the icon files. buildContext must throw
 * LocatedError for each malformed version or URL.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/context.hpp"
#include "app/located_error.hpp"
#include "app/shell_config.hpp"
#include "app/version.hpp"
#include "app/window_icon.hpp"
#include "assets/embedded_table.hpp"
#include "support/command_output.hpp"

namespace {

using namespace velmora::app;

TEST(ShellConfig, ProductIdentityAndSettings) {
  EXPECT_EQ(shellConfig.productName, "Velmora");
  EXPECT_EQ(shellConfig.version, "0.2.0");
  EXPECT_EQ(shellConfig.identifier, "com.quorvane.app");
  EXPECT_FALSE(shellConfig.security.contentSecurityPolicy.has_value());
  EXPECT_FALSE(shellConfig.security.devContentSecurityPolicy.has_value());
  EXPECT_FALSE(shellConfig.security.freezePrototype);
  EXPECT_FALSE(shellConfig.withGlobalScript);
  EXPECT_EQ(shellConfig.build.devUrl, "http://localhost:1420");
  EXPECT_EQ(shellConfig.build.frontendDist, "../dist");
  EXPECT_EQ(shellConfig.bundle.icons,
            (std::array<std::string_view, 4>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                             "icons/icon.ico"}));
}

TEST(ShellConfig, TheOneWindow) {
  ASSERT_EQ(shellConfig.windows.size(), 1u);
  const WindowDefinition& w = shellConfig.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Velmora");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.width, 1100);
  EXPECT_EQ(w.height, 780);
  EXPECT_EQ(w.minWidth, 860);
  EXPECT_EQ(w.minHeight, 600);
  // Optional limits and positions stay unset, so the window manager picks them.
  EXPECT_FALSE(w.maxWidth || w.maxHeight || w.x || w.y);
  EXPECT_TRUE(w.create && w.resizable && w.maximizable && w.minimizable && w.closable && w.decorations &&
              w.visible && w.focus);
  EXPECT_FALSE(w.center || w.fullscreen || w.maximized || w.transparent || w.alwaysOnTop || w.skipTaskbar);
  EXPECT_FALSE(w.dragDropEnabled);
  EXPECT_FALSE(w.incognito);
  EXPECT_FALSE(w.zoomHotkeysEnabled);
  EXPECT_FALSE(w.useHttpsScheme);
}

TEST(Context, BuiltFromTheConstants) {
  // Uses the generated embedded asset table, which holds the six built page files.
  const AppContext context = buildGeneratedContext(velmora::generated::embeddedAssetTable());
  EXPECT_EQ(context.version, (Version{0, 2, 0, "", ""}));
  EXPECT_EQ(context.devUrl, (Url{"http", "localhost", 1420, "/"}));
  EXPECT_EQ(context.package.name, "Velmora");
  EXPECT_EQ(context.package.version, context.version);
  EXPECT_EQ(context.package.authors, "");
  EXPECT_EQ(context.package.description, "Velmora —— 本地图片批处理工具");
  EXPECT_EQ(context.package.sourcePackageName, "quorvane-desktop");
  EXPECT_EQ(context.windowIcon.data(), defaultWindowIcon.data());  // constant data, not a copy
  EXPECT_EQ(context.assets.records.size(), 6u);
}

TEST(Context, MalformedBuiltInValuesFailTheBuild) {
  // Each string breaks the version format in a different way: two parts, four parts, a leading
  // zero, non-digits, an empty pre-release, empty build metadata, or nothing at all.
  for (const char* version : {"0.2", "0.2.0.1", "00.2.0", "a.b.c", "0.2.0-", "0.2.0+", ""}) {
    ShellConfig config = shellConfig;
    config.version = version;
    EXPECT_THROW(buildContext(config, {}), LocatedError) << version;
  }
  // The cases are a missing scheme, an empty host, a non-numeric port, and a port above 65535.
  for (const char* url :
       {"localhost:1420", "http://:1420", "http://localhost:port", "http://localhost:99999"}) {
    ShellConfig config = shellConfig;
    config.build.devUrl = url;
    EXPECT_THROW(buildContext(config, {}), LocatedError) << url;
  }
}

TEST(Version, ParsesPreReleaseAndBuildMetadata) {
  // The text after '-' becomes the pre-release and the text after '+' the build metadata, both
  // without their separators.
  EXPECT_EQ(parseVersion("1.20.3-beta.1+build.5"), (Version{1, 20, 3, "beta.1", "build.5"}));
}

// Decoded by ImageMagick, an independent PNG and ICO reader.
std::string decodeRgba(const std::string& image) {
  // The path is wrapped in single quotes for the shell. The output is raw 8-bit RGBA bytes with no
  // header.
  return velmora::testing::commandOutput("convert '" + image + "' -depth 8 rgba:-");
}

TEST(WindowIcon, IsTheDecodedThirtyTwoPixelImageOfTheIconGroup) {
  const std::string icon(defaultWindowIcon.begin(), defaultWindowIcon.end());
  // 32 × 32 pixels × 4 bytes of RGBA gives 4096.
  EXPECT_EQ(defaultWindowIcon.size(), 4096u);
  // "[0]" selects the first image in the ICO group.
  EXPECT_EQ(decodeRgba(std::string(VELMORA_SOURCE_DIR) + "/icons/icon.ico[0]"), icon);
  EXPECT_EQ(decodeRgba(std::string(VELMORA_SOURCE_DIR) + "/icons/32x32.png"), icon);
}

}  // namespace
