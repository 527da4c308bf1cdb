/*
 * Tests openUrlCommand under the "opener" scope: https, http, mailto and tel addresses are
 * returned as given, while file, javascript, ftp, an upper-case HTTPS and the app's own velmora
 * scheme are refused with "Not allowed to open url" followed by the address.
 */
#include "plugins/opener/open_url.hpp"

#include <gtest/gtest.h>

#include "app/permissions.hpp"
#include "plugins/command.hpp"

namespace {

TEST(OpenUrl, OpensOnlyTheFourKindsOfAddress) {
  const velmora::app::Scope scope = velmora::app::buildCommandPermissions().globalScopes.at("opener");
  for (const char* url :
       {"https://example.com/a?b=c#d", "http://localhost:8080/", "mailto:a@example.com", "tel:+49301234"}) {
    EXPECT_EQ(velmora::plugins::openUrlCommand({{"url", url}}, scope), url);
  }
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                          "HTTPS://example.com", "velmora://localhost/index.html"}) {
    try {
      velmora::plugins::openUrlCommand({{"url", url}}, scope);
      // Reaching this line means no exception was thrown, so the address was let through.
      ADD_FAILURE() << url << " was opened";
    } catch (const velmora::plugins::CommandFailure& error) {
      EXPECT_EQ(error.what(), "Not allowed to open url " + std::string(url));
    }
  }
}

}  // namespace
