#pragma once
// Double entry of keyed answer sheets. A second operator keys all 140 answers again; items whose
// new code differs from the stored one are keyed a third time, and the second keying with those
// items from the third becomes the response string. The passes are plain state here, so the
// screen only shows them and every rule is tested without one.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/database.h"
#include "inventory/test_layout.h"
#include "store/verify_log.h"

namespace calyxen {

// The highest code the keying accepts for each item (index = item 1..140; index 0 unused).
using CodeLimits = std::array<int, kItemCount + 1>;

// The kind of answer each section asks for: true/false, rating, multiple choice, true/false.
int StandardAnswerType(int item, const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// Limits from the kind of each section alone (StandardAnswerType).
CodeLimits StandardCodeLimits(const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// The codes the answer-sheet grid accepts: each item's answer type from the English table's
// row, a multiple-choice item capped at the choices it shows. An item without a row keeps its
// section's kind.
CodeLimits CodeLimitsOf(Database& db, const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// True when `key` is a digit the item accepts ("0" = no answer is always accepted).
bool AcceptsKey(const CodeLimits& limits, int item, char key);

// Items 1..140, in increasing order, whose stored character differs from the keyed one. The
// stored string is compared position by position as stored, so a blank or short string differs
// wherever it holds no digit.
std::vector<int> DifferingItems(std::string_view stored, std::string_view keyed);

// Every item whose final code differs from the stored one (what a verification changed).
std::vector<ItemCorrection> CorrectionsMade(std::string_view stored, std::string_view final);

// The state of one verification.
struct VerifySession {
  std::string stored;                          // Responses as found, 140 characters
  std::string keyed = std::string(kItemCount, '0');  // character q-1 = code keyed for item q
  std::vector<int> questions;                  // items of this pass
  std::size_t position = 1;                    // 1-based position in `questions`
  bool correctionMode = false;                 // false: first pass of all items
};

// The first pass over all 140 items of a client with these stored answers.
VerifySession StartVerify(std::string_view Responses);

enum class VerifyStep {
  Refused,            // not a digit, or not a code of the item: beep, nothing stored
  Stored,             // the code was stored and the next item of the pass is up
  MovedBack,          // Backspace went back one item
  NoDifferences,      // first pass ended and agreed with the stored answers
  CorrectionsNeeded,  // first pass ended; the correction pass over `questions` begins
  Corrected,          // correction pass ended: `keyed` is the new response string
};

// A key typed for the current item.
VerifyStep VerifyKey(VerifySession& session, char key, const CodeLimits& limits);
// Backspace: back one item of the pass; refused on the first.
VerifyStep VerifyBackspace(VerifySession& session);

// The item being keyed.
int CurrentItem(const VerifySession& session);
// The item keyed before it in this pass, 0 on the first.
int PreviousItem(const VerifySession& session);
// The code keyed for an item so far.
char KeyedCode(const VerifySession& session, int item);

}  // namespace calyxen
