#pragma once
// The inventory itself: 140 items in four sections, answer codes 0..5, the answer type of each
// item (which codes are valid and which help line the answer-sheet grid shows), the response
// string that holds a client's answers, the five instruction texts and the sound file names.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/client_table.h"

namespace calyxen {

inline constexpr int kItemCount = 140;
inline constexpr int kSectionCount = 4;
inline constexpr int kNoAnswer = 0;
inline constexpr int kMaxAnswerCode = 5;
inline constexpr int kMaxChoices = 5;

// The section 1..4 of an item by `SectionBounds`; 0 for an item outside 1..last bound.
int SectionOfItem(int item, const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// AnswerType 0..5 of an item from the text of its second choice (`Answer2`): the first five
// characters decide, letters compared as written; "No" counts only as the whole text. Type 0 and 1
// are both true/false, split at SectionBounds(2) so the early and late sections key in separate
// grids.
int AnswerTypeOf(std::string_view Answer2, int item, const SectionBoundsTable& SectionBounds = kStandardSectionBounds);
// The same for a Null `Answer2`, which matches no text: type 2.
int AnswerTypeOf(const std::optional<std::string>& Answer2, int item,
                 const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// The highest code an answer type accepts (0 = no answer is always valid).
int MaxCodeOfType(int answerType);
bool IsValidCode(int answerType, int code);
// The help line shown while an item of this type is keyed from the answer sheet.
std::string_view KeyingHelp(int answerType);

// The on-screen answer table `Answers`: index = item number 1..140 (index 0 unused).
using AnswerTable = std::array<std::int16_t, kItemCount + 1>;

// The 140-character response string: for each item the last character of the decimal text of
// its answer, so code 0 (no answer) is written "0".
std::string BuildResponseString(const AnswerTable& Answers);
// The answer code of item 1..140 in a response string; std::nullopt when that character is not a
// digit (an empty slot holds blanks) or the item is outside the string.
std::optional<int> AnswerCodeAt(std::string_view Responses, int item);

// The five instruction texts, index 0 general, k = 1..4 section k; lines end in CR LF.
using InstructionTexts = std::array<std::string, kSectionCount + 1>;
// True when the language is Spanish in any mix of letter case.
bool IsSpanish(std::string_view language);
// The Spanish set when IsSpanish(language), else the English set (UTF-8).
InstructionTexts BuildInstructionTexts(std::string_view language);

// ---- Sounds -----------------------------------------------------------------------------------

// The folder of a presentation's sounds: SoundPath/CXTest/sound/<language>/, the layout sites
// have always used; when that folder does not exist, SoundPath/<language>/, as the sample sounds
// are installed.
std::string SoundFolder(std::string_view SoundPath, std::string_view language);
// "Inst0.wav" .. "Inst4.wav".
std::string InstructionSoundName(int k);
// A base name from the question table is safe when it names a file inside the sound folder: no
// '/' or '\\', no "..", no control characters.
bool IsSafeSoundName(std::string_view baseName);
// The sound file name of a question or choice: the base name without its leading and trailing
// blanks, plus ".wav". std::nullopt (nothing is played) for Null, an empty name or an unsafe one.
std::optional<std::string> SoundFileName(const std::optional<std::string>& baseName);
// SoundFolder + file name; std::nullopt when the file name or the language is not safe.
std::optional<std::string> SoundFilePath(std::string_view SoundPath, std::string_view language,
                                         const std::optional<std::string>& fileName);

}  // namespace calyxen
