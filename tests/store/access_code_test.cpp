/*
 * Checks the access-code store: the SHA-256 it uses, the default code that applies when there is
 * no setting, and how SetAccessCode writes a salted entry that CheckAccessCode compares without
 * regard to case. Codes with characters outside the allowed set, or longer than eight characters,
 * are refused before any file is written. An entry not in the stored form makes CheckAccessCode
 * throw an error that names the file.
 */
#include "store/access_code.h"

#include <gtest/gtest.h>

#include "store/settings.h"
#include "store/text.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Hex text of the digest, so it can be compared with the published vectors as strings.
std::string HexDigest(std::string_view bytes) {
  const auto d = Sha256(bytes);
  return HexOf(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

TEST(AccessCode, Sha256MatchesTheStandardVectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Lengths at the padding boundary: the length still fits the last block, it just does not,
      // and a whole block.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
  };
  // The input length is printed on failure because the long inputs are unreadable in test output.
  for (const auto& c : cases) EXPECT_EQ(HexDigest(c.input), c.digest) << "length " << c.input.size();
}

TEST(AccessCode, DefaultCodeAppliesWithoutASettingInEitherCase) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  // The ini file does not exist here, so the default applies; only "K" passes, in either case.
  EXPECT_TRUE(CheckAccessCode(ini, "K"));
  EXPECT_TRUE(CheckAccessCode(ini, "k"));
  EXPECT_FALSE(CheckAccessCode(ini, "J"));
  EXPECT_FALSE(CheckAccessCode(ini, "KK"));
  EXPECT_FALSE(CheckAccessCode(ini, ""));
}

TEST(AccessCode, StoredCodeIsHashedAndComparedWithoutCase) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  // An unrelated entry is written first to show that setting the code keeps it.
  WriteBytes(ini, "[Path]\r\nFilePath=a:\r\n");
  SetAccessCode(ini, "Blue7");
  const std::string file = ReadBytes(ini);
  EXPECT_EQ(file.find("BLUE7"), std::string::npos);
  EXPECT_EQ(file.find("Blue7"), std::string::npos);
  EXPECT_NE(file.find("FilePath=a:"), std::string::npos);
  const std::string entry = GetProfileString(ini, "Security", "AccessCode", "", 1024);
  // The entry is 97 characters long; its content is checked only through CheckAccessCode.
  ASSERT_EQ(entry.size(), 32u + 1u + 64u);
  EXPECT_TRUE(CheckAccessCode(ini, "blue7"));
  EXPECT_TRUE(CheckAccessCode(ini, "BLUE7"));
  EXPECT_FALSE(CheckAccessCode(ini, "K"));  // the default no longer applies
  EXPECT_FALSE(CheckAccessCode(ini, "BLUE"));

  SetAccessCode(ini, "Blue7");  // a fresh salt each time
  EXPECT_NE(GetProfileString(ini, "Security", "AccessCode", "", 1024), entry);
  EXPECT_TRUE(CheckAccessCode(ini, "Blue7"));
}

TEST(AccessCode, RefusesBadCodesAndBadEntries) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  // "é" and "ß" have no upper-case form the comparison could rely on.
  for (const char* bad : {"", "123456789", "a\tb", "caf\xC3\xA9", "Stra\xC3\x9F" "e", "\xE9t\xE9"}) {
    EXPECT_THROW(SetAccessCode(ini, bad), std::invalid_argument) << bad;
    EXPECT_FALSE(AccessCodeProblem(bad).empty()) << bad;
  }
  for (const char* good : {"12345678", "Blue 7", "k-9!~{}"}) EXPECT_EQ(AccessCodeProblem(good), "") << good;
  EXPECT_EQ(AccessCodeProblem("caf\xC3\xA9"),
            "the access code may hold only the letters A to Z (in either case), digits, punctuation and blanks, "
            "not \"\xC3\xA9\"");
  // Refused codes never create the file.
  EXPECT_FALSE(std::filesystem::exists(ini));

  // A plain, unhashed entry with LF line ends is malformed, and the error must name both the file
  // and the key.
  WriteBytes(ini, "[Security]\nAccessCode=K\n");
  try {
    CheckAccessCode(ini, "K");
    FAIL() << "a malformed entry was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(ini), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("AccessCode"), std::string::npos);
  }
}

}  // namespace
}  // namespace calyxen
