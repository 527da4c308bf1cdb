/*
 * Checks how a call's body reaches the command. takeBodyPart stores base64 parts in ByteTransfers
 * under a call id. attachBody, run on the parsed record, joins them with the record's own base64
 * body and checks the record's total. The result is the raw bytes or the refusal the call is
 * answered with, and a refused part leaves nothing held.
 */
#include "commands/call_body.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velmora::platform;

const std::string mismatch = "invalid call: the body's parts do not add up to its total";
const std::string notBase64 = "invalid call: a body part is not base64";

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The call as the bridge hands it on: its raw body, or the refusal it is answered with.
std::variant<Bytes, std::string> received(ByteTransfers& transfers, const std::string& text) {
  std::optional<CallRecord> record = parseCallRecord(text, true, "main", "velmora://localhost");
  EXPECT_TRUE(record.has_value()) << text;
  attachBody(*record, transfers);
  if (record->call.unreadable) return *record->call.unreadable;
  if (const auto* body = std::get_if<RawBody>(&record->call.payload)) return body->bytes;
  return std::string("<no body>");
}

TEST(CallBody, ABodyMadeOfPartsIsWholeOrRefused) {
  struct Case {
    const char* name;
    std::vector<std::u16string> parts;  // sent under id 7 with a total of 6
    std::string record;
    std::variant<Bytes, std::string> expected;
  };
  // A total given as a string, a negative or a fraction counts as no usable total, so the call is
  // answered as not adding up. Parts stored under id 7 do not serve a call under id 8.
  const Case cases[] = {
      {"parts and the last add up",
       {u"YWI=", u"Y2Q="},
       R"({"id": 7, "total": 6, "body": "ZWY="})",
       bytes("abcdef")},
      {"one body, no parts", {}, R"({"id": 7, "body": "YWI="})", bytes("ab")},
      {"an empty body", {}, R"({"id": 7, "body": ""})", bytes("")},
      {"the parts fall short", {u"YWI="}, R"({"id": 7, "total": 6, "body": "Y2Q="})", mismatch},
      {"a total that is not a number", {}, R"({"id": 7, "total": "6", "body": "YWI="})", mismatch},
      {"a negative total", {}, R"({"id": 7, "total": -2, "body": "YWI="})", mismatch},
      {"a total that is not whole", {u"YWI="}, R"({"id": 7, "total": 4.5, "body": "YWI="})", mismatch},
      {"a body that is not base64", {}, R"({"id": 7, "body": "YW I"})", notBase64},
      {"a last part that is not base64",
       {u"YWI="},
       R"({"id": 7, "total": 6, "body": "Y2Q*ZWY="})",
       notBase64},
      {"parts under another id", {u"YWI="}, R"({"id": 8, "total": 4, "body": "Y2Q="})", mismatch},
  };
  for (const Case& c : cases) {
    ByteTransfers transfers([] { return std::string("t"); });
    for (const std::u16string& part : c.parts)
      ASSERT_EQ(takeBodyPart(transfers, 7, 6, part), std::nullopt) << c.name;
    EXPECT_EQ(received(transfers, c.record), c.expected) << c.name;
  }
}

TEST(CallBody, ARefusedPartLeavesNothingForALaterCall) {
  ByteTransfers transfers([] { return std::string("t"); });
  const std::pair<double, std::u16string> refused[] = {
      {6, u"Y2Q"}, {6.5, u"Y2Q="}, {-1, u"Y2Q="}, {1e300, u"Y2Q="}, {std::nan(""), u"Y2Q="}};
  // Each refused part follows a good part under id 3: unpadded base64, then a fractional,
  // negative, huge and NaN total. After each one no bytes stay held, so the next round reuses the
  // id fresh.
  for (const auto& [total, part] : refused) {
    ASSERT_EQ(takeBodyPart(transfers, 3, 6, u"YWI="), std::nullopt);
    EXPECT_TRUE(takeBodyPart(transfers, 3, total, part).has_value()) << total;
    EXPECT_EQ(transfers.heldBodyBytes(), 0u) << total;
  }
}

}  // namespace
