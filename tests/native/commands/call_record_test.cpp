/*
 * Checks parseCallRecord, which turns a call's text into its id and the call the dispatcher
 * receives. The window label and origin come from the caller rather than the text. A record is
 * given whenever an id can be read, and other faults stay on the call as unreadable.
 */
#include "commands/call_record.hpp"

#include <gtest/gtest.h>

namespace {

using velmora::platform::parseCallRecord;

TEST(CallRecord, ReadsTheKeyCommandHeadersAndArguments) {
  const auto record = parseCallRecord(
      R"({"id": 7, "key": "K", "command": "plugin:fs|read_dir", "args": {"path": "/a"},
          "headers": {"Path": "%2Fa", "OPTIONS": "{}", "n": 3}})",
      true, "main", "velmora://localhost");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->id, 7);
  EXPECT_EQ(record->call.invokeKey, "K");
  EXPECT_EQ(record->call.commandKey.text, "plugin:fs|read_dir");
  EXPECT_EQ(record->call.commandKey.group, "fs");
  EXPECT_EQ(record->call.commandKey.command, "read_dir");
  EXPECT_EQ(record->call.windowLabel, "main");
  EXPECT_EQ(record->call.webviewLabel, "main");
  EXPECT_EQ(record->call.origin, "velmora://localhost");
  // Header names are lower-cased and the numeric value of n is dropped, so only string values are
  // kept.
  EXPECT_EQ(record->call.headers, (std::map<std::string, std::string>{{"options", "{}"}, {"path", "%2Fa"}}));
  EXPECT_EQ(std::get<nlohmann::json>(record->call.payload), nlohmann::json({{"path", "/a"}}));
  EXPECT_FALSE(record->call.unreadable.has_value());
}

TEST(CallRecord, ALoneSurrogateMarksTheCallUnreadableButKeepsItsId) {
  for (const auto& [text, valid] :
       {std::pair<std::string, bool>{R"({"id": 1, "args": {"p": "\ud800"}})", true},
        {R"({"id": 1, "headers": {"path": "\udfff"}})", true},
        {R"({"id": 1, "command": "plugin:fs|read_file"})", false}}) {
    // The first two texts are flagged valid but hold an escaped lone surrogate that the parser
    // finds; the third holds none but is flagged invalid. Either way the id is still read.
    const auto record = parseCallRecord(text, valid, "main", "o");
    ASSERT_TRUE(record.has_value()) << text;
    EXPECT_EQ(record->id, 1);
    EXPECT_EQ(record->call.unreadable, "invalid call: a text holds a lone UTF-16 surrogate") << text;
  }
}

TEST(CallRecord, TextsThatCannotBeAnsweredGiveNoRecord) {
  for (const char* text :
       {"", "null", "[1]", R"({"key": "K"})", R"({"id": "1"})", R"({"id": 1.5})", R"({"id": 1)"}) {
    EXPECT_FALSE(parseCallRecord(text, true, "main", "o").has_value()) << text;
  }
  // Fields of the wrong kind are read as absent.
  const auto record =
      parseCallRecord(R"({"id": -3, "key": 5, "command": null, "headers": [1]})", true, "main", "o");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->call.invokeKey, "");
  EXPECT_EQ(record->call.commandKey.text, "");
  EXPECT_TRUE(record->call.headers.empty());
  EXPECT_EQ(std::get<nlohmann::json>(record->call.payload), nlohmann::json::object());
}

}  // namespace
