/*
 * Supplies the presentation screen's fixed wording in English and Spanish and its high-contrast
 * colours, with helpers that write a colour as hex and measure the contrast of two colours.
 * TextsFor and HighContrast build their tables once in function-local statics and return
 * references to them. ContrastRatio follows the WCAG relative-luminance formula over sRGB
 * channels.
 */
#include "inventory/presentation_look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "inventory/test_layout.h"

namespace calyxen {
namespace {

PresentationTexts English() {
  return {
      .formCaption = "Question Presentation",
      .instructionsFrame = "Instructions",
      .questionFrame = "Question",
      .answerFrame = "Choose Answer",
      .instructionsHelp = "When ready press Enter to continue.",
      .instructionsScrollHelp =
          "Use the Up and Down arrow keys to read the rest of the instructions. When ready press Enter to continue.",
      .moreBelow = "More below (Down arrow)",
      .questionHelp = "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go back to "
                      "previous question.",
      .choiceHelp = "Press Enter to select this answer. Press Tab or Arrows to hear question again.",
      .choiceHelpSilent = "Press Enter to select this answer.",
      .noteTitle = "Presentation Note",
      .sectionEndNote = "You have completed this part of the test. Press Enter to continue.",
      .finalNote = "You have completed the test. Thank you for your participation.\r\rPress Enter to continue.",
  };
}

// In the words of the Spanish instructions: "ilumine", "oprima la tecla «Enter»", "flechas Hacia
// Arriba y Hacia Abajo", "escoja la respuesta".
PresentationTexts Spanish() {
  // Used for both choice helps, so the Spanish screen says the same whether or not the question
  // can be heard again.
  const std::string choice = "Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».";
  return {
      .formCaption = "Presentación de preguntas",
      .instructionsFrame = "Instrucciones",
      .questionFrame = "Pregunta",
      .answerFrame = "Escoja su respuesta",
      .instructionsHelp = "Oprima la tecla «Enter» para seguir.",
      .instructionsScrollHelp = "Oprima las flechas Hacia Arriba o Hacia Abajo para leer el resto de las "
                                "instrucciones. Luego oprima la tecla «Enter» para seguir.",
      .moreBelow = "Continúa abajo (flecha Hacia Abajo)",
      .questionHelp = "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. Luego "
                      "oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior.",
      .choiceHelp = choice,
      .choiceHelpSilent = choice,
      .noteTitle = "Nota de Presentación",
      .sectionEndNote = "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir.",
      .finalNote =
          "Usted ha terminado la prueba. Se le agradece su participación.\r\rOprima la tecla «Enter» para terminar.",
  };
}

// Relative luminance of an sRGB colour.
double Luminance(Rgb c) {
  auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    // Linear below 0.04045, gamma 2.4 above: 128 gives 0.502, then ((0.502 + 0.055) / 1.055)^2.4 ≈
    // 0.216.
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The weights sum to 1, so white gives 1.0 and black 0.0.
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};  // the program's light blue of a lit control
constexpr Rgb kNavy{0, 0, 128};

}  // namespace

const PresentationTexts& TextsFor(std::string_view language) {
  // Built on first call; any language IsSpanish rejects gets English.
  static const PresentationTexts english = English();
  static const PresentationTexts spanish = Spanish();
  return IsSpanish(language) ? spanish : english;
}

std::string HexColour(Rgb c) {
  char buf[8];
  // 8 bytes hold '#', six uppercase hex digits and the terminator, e.g. navy gives "#000080".
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Symmetric in its arguments, ranging from 1 for equal colours to 21 for black and white: (1 +
  // 0.05) / (0 + 0.05).
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const HighContrastPalette& HighContrast() {
  // Worked ratios: black and cyan about 16.7 (0.8374 / 0.05), white and navy about 16.0 (1.05 /
  // 0.0656), black and yellow about 19.6.
  static const HighContrastPalette palette{
      .window = {kWhite, kBlack},
      .help = {kYellow, kBlack},
      .question = {kWhite, kNavy},
      .questionFocused = {kBlack, kCyan},
      .choice = {kWhite, kNavy},
      .choiceLit = {kBlack, kCyan},
      .choiceAnswered = {kBlack, kYellow},
  };
  return palette;
}

}  // namespace calyxen
