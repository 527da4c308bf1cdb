/*
 * Matches shell-style globs by turning the pattern into tokens, then filling a table of which
 * prefixes of the text each prefix of the tokens can consume. Each token's row is computed from
 * the row before it in one left-to-right pass, so the work is tokens × (text length + 1) with no
 * backtracking. An unclosed "[" falls back to a literal character.
 */
#include "app/permissions_glob.hpp"

#include <cstddef>
#include <vector>

namespace velmora::app {

namespace {

struct Token {
  enum class Kind { literal, anyOne, star, globstar, globstarSlash, charClass };
  Kind kind;
  char literal = 0;
  std::vector<std::pair<char, char>> ranges;
  bool negated = false;
};

Token simple(Token::Kind kind, char literal = 0) { return Token{kind, literal, {}, false}; }

// "[...]" starting at pattern[at]; returns the index after "]", or 0 when the bracket is not closed.
std::size_t parseClass(std::string_view pattern, std::size_t at, Token& token) {
  std::size_t i = at + 1;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    token.negated = true;
    ++i;
  }
  const std::size_t first = i;
  // A "]" right after "[" or "[!" is a member, not the end: "[]]" matches "]".
  while (i < pattern.size() && (pattern[i] != ']' || i == first)) {
    const char low = pattern[i];
    // A "-" just before "]" is not a range: "[a-]" holds "a" and "-".
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      token.ranges.emplace_back(low, pattern[i + 2]);
      i += 3;
    } else {
      token.ranges.emplace_back(low, low);
      ++i;
    }
  }
  return i < pattern.size() ? i + 1 : 0;
}

std::vector<Token> tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '*') {
      std::size_t end = i;
      while (end < pattern.size() && pattern[end] == '*') ++end;
      if (end - i >= 2) {
        const bool slash = end < pattern.size() && pattern[end] == '/';
        tokens.push_back(simple(slash ? Token::Kind::globstarSlash : Token::Kind::globstar));
        i = slash ? end + 1 : end;
      } else {
        tokens.push_back(simple(Token::Kind::star));
        i = end;
      }
    } else if (c == '?') {
      tokens.push_back(simple(Token::Kind::anyOne));
      ++i;
    } else if (c == '[') {
      Token token = simple(Token::Kind::charClass);
      const std::size_t next = parseClass(pattern, i, token);
      // An unclosed "[" becomes a literal and the rest of the pattern is read as usual.
      if (next == 0) {
        tokens.push_back(simple(Token::Kind::literal, c));
        ++i;
      } else {
        tokens.push_back(std::move(token));
        i = next;
      }
    } else {
      tokens.push_back(simple(Token::Kind::literal, c));
      ++i;
    }
  }
  return tokens;
}

bool classAccepts(const Token& token, char c) {
  bool inside = false;
  // A range whose low end lies above its high end, such as "z-a", holds nothing.
  for (const auto& [low, high] : token.ranges) {
    if (c >= low && c <= high) inside = true;
  }
  return inside != token.negated;
}

}  // namespace

bool globMatches(std::string_view pattern, std::string_view text, GlobOptions options) {
  const std::vector<Token> tokens = tokenize(pattern);
  // One column per possible prefix length: a 3-character text has columns 0 to 3.
  const std::size_t width = text.size() + 1;
  // reachable[t * width + i]: the first t tokens can consume exactly the first i characters.
  std::vector<char> reachable((tokens.size() + 1) * width, 0);
  reachable[0] = 1;
  // Only with literalSeparator does "/" stop "*", "?" and classes.
  const auto crossesFolder = [&](char c) { return options.literalSeparator && c == '/'; };
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const Token& token = tokens[t];
    const char* from = &reachable[t * width];
    char* to = &reachable[(t + 1) * width];
    // Updated after the switch, so at column i it covers only columns before i.
    bool reachedBefore = false;  // some from[j] with j < i
    for (std::size_t i = 0; i <= text.size(); ++i) {
      switch (token.kind) {
        case Token::Kind::literal:
          if (i > 0 && from[i - 1] && text[i - 1] == token.literal) to[i] = 1;
          break;
        case Token::Kind::anyOne:
          if (i > 0 && from[i - 1] && !crossesFolder(text[i - 1])) to[i] = 1;
          break;
        case Token::Kind::charClass:
          if (i > 0 && from[i - 1] && !crossesFolder(text[i - 1]) && classAccepts(token, text[i - 1]))
            to[i] = 1;
          break;
        case Token::Kind::star:
          // A star either consumes nothing (from[i]) or extends its own match by one character;
          // to[i-1] is already final because the row is filled left to right.
          if (from[i] || (i > 0 && to[i - 1] && !crossesFolder(text[i - 1]))) to[i] = 1;
          break;
        case Token::Kind::globstar:
          if (from[i] || (i > 0 && to[i - 1])) to[i] = 1;
          break;
        case Token::Kind::globstarSlash:
          // "**/" matches nothing, or any run of text that ends in a separator.
          if (from[i] || (i > 0 && text[i - 1] == '/' && reachedBefore)) to[i] = 1;
          break;
      }
      reachedBefore = reachedBefore || from[i];
    }
  }
  // A match means all tokens consumed the whole text.
  return reachable[tokens.size() * width + text.size()] != 0;
}

}  // namespace velmora::app
