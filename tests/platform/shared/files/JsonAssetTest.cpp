#include <gtest/gtest.h>

#include <string>

#include "platform/ports/AssetError.h"
#include "platform/shared/files/JsonAsset.h"

namespace pads {
namespace {

using nlohmann::json;

// A build that reads a whole number "n" and refuses a negative one in its own words; a
// missing or non-number "n" makes the JSON library throw.
int readN(const json& doc) {
  const int n = doc.at("n").get<int>();
  if (n < 0) throw AssetProblem{"'n' is negative"};
  return n;
}

TEST(JsonAsset, ReturnsWhatTheBuildMakes) {
  EXPECT_EQ(parseJsonAsset(R"({"n": 7})", "map.json", readN), 7);
}

TEST(JsonAsset, EveryFailureIsAnAssetErrorNamingTheFile) {
  struct Case {
    const char* text;
    std::string expectedStart;
  };
  const Case cases[] = {
      {R"({"n": )", "map.json: not valid JSON: [json.exception.parse_error."},
      {"", "map.json: not valid JSON: "},
      {R"({"n": -1})", "map.json: 'n' is negative"},
      {R"({"m": 1})", "map.json: malformed: [json.exception.out_of_range."},
      {R"({"n": "seven"})", "map.json: malformed: [json.exception.type_error."},
  };
  for (const Case& c : cases) {
    try {
      parseJsonAsset(c.text, "map.json", readN);
      ADD_FAILURE() << c.text << ": no error";
    } catch (const AssetError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.expectedStart.size()), c.expectedStart)
          << c.text << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace pads
