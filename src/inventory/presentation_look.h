#pragma once
// What the test's forms show around the items, in the test's language: the captions of the form
// and its frames, the help lines, the notes, and the large-print, high-contrast look for clients
// with poor sight.
#include <cstdint>
#include <string>
#include <string_view>

namespace calyxen {

struct PresentationTexts {
  std::string formCaption;          // "Question Presentation"
  std::string instructionsFrame;    // "Instructions"
  std::string questionFrame;        // "Question"
  std::string answerFrame;          // "Choose Answer"
  std::string instructionsHelp;     // the instructions are on screen: Enter goes on
  std::string instructionsScrollHelp;  // the instructions do not fit: how to read the rest, then Enter
  std::string moreBelow;            // the cue under instructions that go on below the fold
  std::string questionHelp;         // the question has the focus: arrows, Enter, F10
  std::string choiceHelp;           // a choice has the focus, sound on
  std::string choiceHelpSilent;     // a choice has the focus, no sound
  std::string noteTitle;            // "Presentation Note"
  std::string sectionEndNote;       // after items 89, 112 and 127
  std::string finalNote;            // after item 140; lines joined by carriage returns
};

// The English texts, or the Spanish ones when the language is Spanish in any mix of letter case.
const PresentationTexts& TextsFor(std::string_view language);

// ---- Large print and high contrast ----------------------------------------------------------------

// Text of the test's forms in large print is this many times its normal size.
inline constexpr int kLargePrintScale = 2;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// "#RRGGBB".
std::string HexColour(Rgb c);

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, 1 to 21:
// (lighter luminance + 0.05) / (darker luminance + 0.05).
double ContrastRatio(Rgb a, Rgb b);

struct ColourPair {
  Rgb text;
  Rgb background;
};

// Light on dark. Every pair gives its text at least 7:1 (the guidelines' AAA level for text of
// any size), and a lit control stands apart from the others by its background.
struct HighContrastPalette {
  ColourPair window;           // the form, its frames and captions, the instructions
  ColourPair help;             // the help line
  ColourPair question;         // the question without the focus
  ColourPair questionFocused;  // the question with the focus
  ColourPair choice;           // a choice not lit
  ColourPair choiceLit;        // the choice that has the focus
  ColourPair choiceAnswered;   // the answer given before, while the focus is elsewhere (after F10)
};
const HighContrastPalette& HighContrast();

}  // namespace calyxen
