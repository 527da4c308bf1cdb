#include "text/json_surrogates.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

struct Case {
  std::string json;
  std::string expected;
  bool lone;
};

TEST(JsonSurrogates, ReplacesOnlyLoneSurrogateEscapesSoTheTextParses) {
  // An odd run of backslashes before u starts an escape, while an even run is literal text.
  const Case cases[] = {
      {R"({"path":"\ud800"})", R"({"path":"\ufffd"})", true},
      {R"({"path":"a\uDFFFb"})", R"({"path":"a\ufffdb"})", true},
      {R"({"path":"\ud83d\ude00"})", R"({"path":"\ud83d\ude00"})", false},  // a pair stays
      {R"(["\ud800\ud800\udc00"])", R"(["\ufffd\ud800\udc00"])", true},     // high, then a pair
      {R"(["\udc00\ud800"])", R"(["\ufffd\ufffd"])", true},                 // low before high
      {R"(["\\ud800"])", R"(["\\ud800"])", false},                          // an escaped backslash
      {R"(["\\\ud800"])", R"(["\\\ufffd"])", true},
      {R"(["\u00e9\n\"\/"])", R"(["\u00e9\n\"\/"])", false},
      {R"(["\ud80"])", R"(["\ud80"])", false},  // too short: left for the parser to refuse
      {R"(["end\)", R"(["end\)", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    std::string text = c.json;
    EXPECT_EQ(velmora::text::replaceLoneSurrogateEscapes(text), c.lone) << c.json;
    EXPECT_EQ(text, c.expected) << c.json;
    // Only a replaced text must parse. Unchanged cases, such as the short escape or the empty
    // string, may stay invalid.
    EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded() && c.lone) << c.json;
  }
}

}  // namespace
