/*
 * Keeps the access code as a salted SHA-256 hash in the ini file and checks typed codes against
 * it. Sha256 pads the input and runs Compress once for each 64-byte block. HashOf hashes the salt
 * bytes followed by the upper-cased code and gives hex. SetAccessCode validates the code with
 * AccessCodeProblem, then writes "salthex:hashhex". CheckAccessCode parses that entry, throws when
 * it is malformed, and compares hashes; an empty entry falls back to kDefaultAccessCode.
 */
#include "store/access_code.h"

#include <random>
#include <stdexcept>

#include "store/cp1252.h"
#include "store/settings.h"
#include "store/text.h"

namespace calyxen {
namespace {

// Compress adds one of these 64 constants in each of its 64 rounds.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// The block's 16 big-endian words are extended to 64 schedule words, 64 rounds are mixed into
// working copies of h, and the results are added back into h.
void Compress(std::array<std::uint32_t, 8>& h, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // Each later word is built from the words 16, 15, 7 and 2 places earlier; additions wrap
    // modulo 2^32 as uint32_t.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, hh] = h;
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
    const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    hh = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
}

// For example, "0aFF" gives the two bytes 10 and 255. An odd length or a non-hex character throws
// std::invalid_argument, which CheckAccessCode relies on to detect a damaged entry.
std::string BytesOfHex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("not a hex digit");
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string HashOf(std::string_view salt, std::string_view upperCode) {
  const Sha256Digest d = Sha256(std::string(salt) + std::string(upperCode));
  return HexOf(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

constexpr std::string_view kSection = "Security";
constexpr std::string_view kKey = "AccessCode";

}  // namespace

Sha256Digest Sha256(std::string_view bytes) {
  std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // A 3-byte input becomes 4 bytes with the 0x80 marker, is padded to 56, and reaches 64 with the
  // 8-byte length, giving one block. A 56-byte input reaches 57 with the marker, so it pads to 120
  // and ends at 128, giving two blocks.
  std::string padded(bytes);
  const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
  padded += static_cast<char>(0x80);
  while (padded.size() % 64 != 56) padded += '\0';
  // The bit length is appended most significant byte first.
  for (int i = 7; i >= 0; --i) padded += static_cast<char>((bitLength >> (8 * i)) & 0xff);
  for (std::size_t off = 0; off < padded.size(); off += 64)
    Compress(h, reinterpret_cast<const std::uint8_t*>(padded.data() + off));
  Sha256Digest out{};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  return out;
}

std::string UpperCaseCode(std::string_view code) {
  std::string out(code);
  // Only ASCII a to z change, so CP1252 or UTF-8 bytes pass through untouched.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string AccessCodeProblem(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    // Control characters are checked before emptiness and length, so "\t" is reported as a control
    // character, not as something else.
    if (c < 0x20 || c == 0x7f) return "the access code may not hold control characters";
    // The code is accepted in either case; that holds for A to Z, so no other letter may be in it.
    if (c >= 0x80) {
      // The run of UTF-8 continuation bytes is taken so a multibyte letter is quoted whole. For
      // example, "é" (C3 A9) is quoted, while a lone 0xFF forms no valid sequence and is named in
      // hex.
      std::size_t end = i + 1;
      while (end < code.size() && (static_cast<unsigned char>(code[end]) & 0xC0) == 0x80) ++end;
      // A byte that is no character (no keyboard gives it) is named by its value, not printed.
      const std::string_view letter = code.substr(i, end - i);
      return "the access code may hold only the letters A to Z (in either case), digits, punctuation and "
             "blanks, not " +
             (IsValidUtf8(letter) ? "\"" + std::string(letter) + "\"" : "the byte 0x" + HexOf(code.substr(i, 1)));
    }
  }
  if (code.empty()) return "the access code may not be empty";
  // Every byte here is ASCII, so the byte count equals the character count.
  if (code.size() > kMaxAccessCodeLength) return "the access code may have at most 8 characters";
  return {};
}

bool CheckAccessCode(const std::string& iniPath, std::string_view typed, FileSystem& fs) {
  const std::string stored = GetProfileString(iniPath, kSection, kKey, "", 1024, fs);
  const std::string upper = UpperCaseCode(typed);
  // With no stored entry, only the upper-cased default code is accepted.
  if (stored.empty()) return upper == kDefaultAccessCode;
  const auto colon = stored.find(':');
  std::string salt;
  try {
    // The hash part must be exactly 64 hex digits and the salt must not be empty; otherwise this
    // jumps to the catch block below.
    if (colon == std::string::npos || colon == 0 || stored.size() - colon - 1 != 64) throw std::invalid_argument("");
    salt = BytesOfHex(std::string_view(stored).substr(0, colon));
    // The hash is parsed only to reject non-hex digits; its bytes are not kept.
    BytesOfHex(std::string_view(stored).substr(colon + 1));
  } catch (const std::invalid_argument&) {
    throw std::runtime_error(iniPath + ": [Security] AccessCode is not a salt and hash written by "
                             "'calyxen-cli set-access-code'; set the access code again");
  }
  std::string expected = stored.substr(colon + 1);
  for (char& c : expected)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return HashOf(salt, upper) == expected;
}

void SetAccessCode(const std::string& iniPath, std::string_view code, FileSystem& fs) {
  if (const std::string problem = AccessCodeProblem(code); !problem.empty()) throw std::invalid_argument(problem);
  std::random_device random;  // reads the system's entropy source
  std::string salt;
  // Sixteen random bytes give a 32-digit salt in the file, so a new code gets a different entry
  // each time it is set.
  for (int i = 0; i < 16; ++i) salt += static_cast<char>(random() & 0xff);
  WriteProfileString(iniPath, kSection, kKey, HexOf(salt) + ":" + HashOf(salt, UpperCaseCode(code)), fs);
}

}  // namespace calyxen
