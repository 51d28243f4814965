/*
 * Checks the colours and texts used to present questions. ContrastRatio is compared with fixed
 * ratios for known colour pairs, in both argument orders. The high-contrast palette must give
 * every text and background pair at least 7:1 and keep the three choice backgrounds distinct.
 * TextsFor must return Spanish captions for the Spanish test and the English set for any other
 * language.
 */
#include "inventory/presentation_look.h"

#include <gtest/gtest.h>

namespace calyxen {
namespace {

TEST(PresentationLook, ContrastRatioAsTheGuidelinesComputeIt) {
  const struct {
    Rgb a, b;
    double ratio;
  } cases[] = {
      {{0, 0, 0}, {255, 255, 255}, 21.0},
      {{255, 255, 255}, {255, 255, 255}, 1.0},
      {{119, 119, 119}, {255, 255, 255}, 4.48},  // the grey that just misses the AA level
      {{0, 0, 255}, {255, 255, 255}, 8.59},
      {{255, 255, 0}, {0, 0, 0}, 19.56},
  };
  // Each ratio must lie within 0.01 of the listed value, and swapping the two colours must give
  // exactly the same result.
  for (const auto& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << HexColour(c.a) << " on " << HexColour(c.b);
    EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
  }
}

TEST(PresentationLook, HighContrastGivesEveryTextSevenToOneAndSetsTheLitChoiceApart) {
  const HighContrastPalette& p = HighContrast();
  const std::pair<const char*, ColourPair> pairs[] = {
      {"window", p.window},         {"help", p.help},   {"question", p.question},
      {"questionFocused", p.questionFocused}, {"choice", p.choice}, {"choiceLit", p.choiceLit},
      {"choiceAnswered", p.choiceAnswered},
  };
  // Each pair is checked on its own, so a failure names the pair and prints both colours in hex.
  for (const auto& [name, pair] : pairs)
    EXPECT_GE(ContrastRatio(pair.text, pair.background), 7.0)
        << name << ": " << HexColour(pair.text) << " on " << HexColour(pair.background);
  // Light on dark where nothing is lit.
  EXPECT_GT(ContrastRatio(p.window.text, {0, 0, 0}), ContrastRatio(p.window.background, {0, 0, 0}));
  // A lit choice, the answer given before and a plain choice differ at a glance.
  EXPECT_FALSE(p.choiceLit.background == p.choice.background);
  EXPECT_FALSE(p.choiceAnswered.background == p.choice.background);
  EXPECT_FALSE(p.choiceAnswered.background == p.choiceLit.background);
  // kLargePrintScale must be at least 2.
  EXPECT_GE(kLargePrintScale, 2);
}

TEST(PresentationLook, TheSpanishTestSpeaksSpanishAndTellsOfF10) {
  // The language name matches in any letter case, so "SPANISH" finds the Spanish set.
  const PresentationTexts& es = TextsFor("SPANISH");
  EXPECT_EQ(es.instructionsFrame, "Instrucciones");
  EXPECT_EQ(es.questionFrame, "Pregunta");
  EXPECT_EQ(es.answerFrame, "Escoja su respuesta");
  EXPECT_EQ(es.formCaption, "Presentación de preguntas");
  EXPECT_NE(es.questionHelp.find("«F10»"), std::string::npos);
  const PresentationTexts& en = TextsFor("English");
  EXPECT_EQ(en.answerFrame, "Choose Answer");
  EXPECT_NE(en.questionHelp.find("F10"), std::string::npos);
  // An unknown language falls back to the very same English object, not a copy, as the address
  // comparison shows.
  EXPECT_EQ(&TextsFor("Klingon"), &en);
  // No English caption or help line is left in the Spanish set.
  for (const std::string* text : {&es.formCaption, &es.instructionsFrame, &es.questionFrame, &es.answerFrame,
                                  &es.instructionsHelp, &es.instructionsScrollHelp, &es.moreBelow, &es.questionHelp,
                                  &es.choiceHelp, &es.choiceHelpSilent, &es.noteTitle, &es.sectionEndNote,
                                  &es.finalNote})
    for (const char* english : {"Press", "Question", "Instructions", "Choose", "More", "Note"})
      EXPECT_EQ(text->find(english), std::string::npos) << *text;
}

}  // namespace
}  // namespace calyxen
