/*
 * Table-driven checks of globMatches. With literalSeparator, '*' and '?' stop at "/" while "**"
 * may cross any number of segments. Character classes accept ranges and '!' negation. An unclosed
 * '[' matches itself literally.
 */
#include "app/permissions_glob.hpp"

#include <gtest/gtest.h>

namespace {

TEST(GlobMatches, Cases) {
  const struct {
    const char* pattern;
    const char* text;
    bool literalSeparator;
    bool matches;
  } cases[] = {
      {"main", "main", false, true},
      {"main", "main2", false, false},
      {"main", "Main", false, false},
      {"main", "", false, false},
      {"", "", false, true},
      {"ma?n", "main", false, true},
      {"m*", "main", false, true},
      {"*", "", false, true},
      {"https://*", "https://example.com/a/b?c=1", false, true},
      {"https://*", "http://example.com", false, false},
      {"mailto:*", "mailto:someone@example.com", false, true},
      {"tel:*", "telnet://host", false, false},
      {"**", "/home/user/photos/a.png", true, true},
      {"**", "", true, true},
      {"/home/*", "/home/user", true, true},
      {"/home/*", "/home/user/a.png", true, false},
      {"/home/**", "/home/user/a.png", true, true},
      {"/home/**/a.png", "/home/a.png", true, true},
      {"/home/**/a.png", "/home/x/y/a.png", true, true},
      {"/home/**/a.png", "/home/xa.png", true, false},
      {"/home/?", "/home//", true, false},
      {"*.[jp]n[g]", "x.png", false, true},
      {"*.[!p]ng", "x.png", false, false},
      {"[a-c]x", "bx", false, true},
      {"[a-c]x", "dx", false, false},
      {"[*]", "*", false, true},
      {"[*]", "a", false, false},
      {"[abc", "[abc", false, true},
  };
  // Each case sets literalSeparator explicitly, so the default option is never tested here.
  for (const auto& c : cases) {
    EXPECT_EQ(velmora::app::globMatches(c.pattern, c.text, {.literalSeparator = c.literalSeparator}),
              c.matches)
        << c.pattern << " vs " << c.text;
  }
}

}  // namespace
