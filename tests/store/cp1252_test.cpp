#include "store/cp1252.h"

#include <gtest/gtest.h>

namespace calyxen {
namespace {

TEST(Cp1252, RoundTripsEveryByteAndMapsTheHighRange) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80\x93\xE9\xF1"), "\xE2\x82\xAC\xE2\x80\x9C\xC3\xA9\xC3\xB1");  // euro, left quote, e, n
  EXPECT_EQ(Utf8ToCp1252("\xE2\x98\x83"), "?");  // a snowman has no byte
  EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
  EXPECT_FALSE(IsValidUtf8("caf\xE9"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
  EXPECT_EQ(SiteTextToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(SiteTextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace calyxen
