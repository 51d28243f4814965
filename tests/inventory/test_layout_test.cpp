/*
 * Checks the inventory layout helpers against fixed expectations. These cover how an item's second
 * answer text and its number pick an answer type, which codes each type accepts and the keying
 * help shown for it, and which section holds an item. They also cover how 140 answers pack into a
 * response string and read back, the instruction texts for each language, and how sound file names
 * and folders resolve. Most tests are tables: each row feeds one call, and the failure message
 * names that row's input. The last test builds folders on disk to see which layout SoundFolder
 * picks.
 */
#include "inventory/test_layout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace calyxen {
namespace {

// The rows show the rules in order. The whole text "No" gives 1 at any item. Texts whose first
// five letters are exactly "False" give 0 below item 112 and 1 from item 112 on. Texts starting
// "Somet" give 3, "Mostly True" gives 4, and texts starting "Often" give 5. Anything else,
// including an empty text, falls to 2. For example, "Falsely stated" at item 5 matches on "False",
// and 5 is below 112, so it gives 0.
TEST(AnswerType, FromSecondChoiceAndItem) {
  const struct {
    const char* answer2;
    int item;
    int want;
  } cases[] = {
      {"False", 1, 0},
      {"False", 111, 0},  // below SectionBounds(2) = 112: early true/false grid
      {"False", 112, 1},  // from the split on: late true/false grid
      {"False", 140, 1},
      {"Falsely stated", 5, 0},  // only five characters are compared
      {"false", 5, 2},           // letters compared as written
      {"Fals", 5, 2},
      {" False", 5, 2},
      {"Sometimes", 95, 3},
      {"Somet", 5, 3},
      {"Mostly True", 5, 4},
      {"Often", 120, 5},
      {"Oftentimes", 120, 5},
      {"No", 130, 1},
      {"No", 5, 1},
      {"Nothing", 130, 2},  // "No" counts only as the whole text
      {"NO", 130, 2},
      {"No ", 130, 2},
      {"", 120, 2},
      {"Hardly ever", 120, 2},
  };
  // Each row goes through the string_view overload; the text is printed in quotes so that leading
  // or trailing blanks show in a failure.
  for (const auto& c : cases)
    EXPECT_EQ(AnswerTypeOf(std::string_view(c.answer2), c.item), c.want) << '"' << c.answer2 << "\" item " << c.item;
  // The optional overload with no value gives 2, the same result as a text that matches no rule.
  EXPECT_EQ(AnswerTypeOf(std::optional<std::string>(), 5), 2);  // a Null text matches nothing
}

// Each type's help line is compared whole, and its codes are checked from 0 up to that type's
// maximum. Types 0 and 1 share the True/False help and a maximum of 2, type 2 has a maximum of 4,
// and types 4 and 5 go up to 5.
TEST(AnswerType, ValidCodesAndKeyingHelp) {
  const struct {
    int type;
    int maxCode;
    const char* help;
  } cases[] = {
      {0, 2, "0=No answer, 1=True, 2=False, Tab=Next grid"},
      {1, 2, "0=No answer, 1=True, 2=False, Tab=Next grid"},
      {2, 4, "0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid"},
      {3, 4, "0=No answer, 1=Rare or Never, 2=Sometimes, 3=Often, 4=Very Often or Always, Tab=Next grid"},
      {4, 5, "0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, Tab=Next grid"},
      {5, 5, "0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, Tab=Next grid"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyingHelp(c.type), c.help) << "type " << c.type;
    // The range -1..6 takes in one code below zero and one above the largest maximum, 5, so every
    // type is shown to refuse a code on both sides.
    for (int code = -1; code <= 6; ++code)
      EXPECT_EQ(IsValidCode(c.type, code), code >= 0 && code <= c.maxCode) << "type " << c.type << " code " << code;
  }
}

// The sections run over items 1..89, 90..112, 113..127 and 128..140; items outside 1..140 give
// section 0.
TEST(Sections, ItemsFallInTheirSections) {
  const struct { int item, section; } cases[] = {{1, 1}, {89, 1}, {90, 2}, {112, 2}, {113, 3}, {127, 3}, {128, 4}, {140, 4}, {0, 0}, {141, 0}};
  for (const auto& c : cases) EXPECT_EQ(SectionOfItem(c.item), c.section) << c.item;
}

// BuildResponseString writes one character per item at index item-1, using the last decimal digit
// of that item's answer, and AnswerCodeAt reads a slot back by item number. Because
// answers[139]=12 is written as '2', the characters from index 137 are "0" for unset item 138, "2"
// for item 139 and "4" for item 140.
TEST(ResponseString, LastDigitOfEachAnswerAndBack) {
  // The table is indexed by item number, as the assignments use it, and {} makes every unset
  // answer 0.
  AnswerTable answers{};
  answers[1] = 1;
  answers[2] = 5;
  answers[89] = 2;
  answers[139] = 12;  // only the last digit is kept
  answers[140] = 4;
  const std::string r = BuildResponseString(answers);
  ASSERT_EQ(r.size(), 140u);
  // Index 2 holds item 3, which is unset, so it reads '0'.
  EXPECT_EQ(r.substr(0, 3), "150");  // no answer is written "0"
  EXPECT_EQ(r[88], '2');
  EXPECT_EQ(r.substr(137), "024");

  EXPECT_EQ(AnswerCodeAt(r, 2), 5);
  EXPECT_EQ(AnswerCodeAt(r, 3), 0);
  EXPECT_EQ(AnswerCodeAt(r, 140), 4);
  // Item 141 lies past the 140 slots, so it reads as no value rather than as a code.
  EXPECT_EQ(AnswerCodeAt(r, 141), std::nullopt);
  // A blank is not a digit, so even a string of full length yields no code for the slot.
  EXPECT_EQ(AnswerCodeAt(std::string(140, ' '), 7), std::nullopt);  // an empty slot holds blanks
}

// The texts below are written out line by line on purpose, apart from how the program builds them.
const char* const kEnglish0 =
    "General Instructions\r\n"
    "\r\n"
    "You are completing this inventory to give the staff information that will help them understand your "
    "situation and needs.\r\n"
    "\r\n"
    "The statements are numbered. Each statement must be answered. Read each statement carefully and choose the "
    "answer that is accurate for you.\r\n"
    "\r\n"
    "Do not lie or give false information. Dishonesty can be detected. This inventory measures how truthful and "
    "cooperative you are. In addition, your court related records may be used to check the information you "
    "provide.\r\n"
    "\r\n"
    "A series of questions will be presented.  Read each statement carefully and choose the answer that is "
    "accurate for you.  Once your answer is selected you should depress the Down Arrow key to highlight the "
    "answer you selected and then press the Enter key.  An answer is highlighted when it has light blue around "
    "it.\r\n"
    "\r\n"
    "You may use the Up and Down Arrow keys to change your answers, but be sure the answer you selected is "
    "highlighted before you press the Enter key. You may also use the Tab key to have the question repeated.\r\n"
    "\r\n"
    "Alcohol or drinking refers to beer, wine, or other liquors.  drugs refer to marijuana (pot), cocaine "
    "(coke), downers, crack, ice, heroin, etc.\r\n"
    "\r\n"
    "If you have any questions, ask the testing supervisor for help.  When you understand these instructions, "
    "you may begin. Press the Enter key to begin.";

// This English body is shared by sections 1 and 4, each putting its own "Section n" heading in
// front. It starts with two line breaks so that the heading stands alone on its line, followed by
// an empty line.
const char* const kEnglishTrueFalseBody =
    "\r\n"
    "\r\n"
    "The following statements must be answered True or False.\r\n"
    "\r\n"
    "If a statement is TRUE highlight \"True\" then press Enter.\r\n"
    "\r\n"
    "If a statement is FALSE highlight \"False\" then press Enter.\r\n"
    "\r\n"
    "     Press Enter to begin.";

const char* const kEnglish2 =
    "Section 2\r\n"
    "\r\n"
    "The next series of statements contain items you should rate to describe yourself.  Rate each statement by "
    "selecting the answer that is accurate for you.  For example:\r\n"
    "\r\n"
    "                                    Rare or Never\r\n"
    "                                    Sometimes\r\n"
    "                                    Often\r\n"
    "                                    Very Often\r\n"
    "\r\n"
    "Highlight the answer you select, then press Enter.\r\n"
    "\r\n"
    "     Press Enter to begin.";

const char* const kEnglish3 =
    "Section 3\r\n"
    "\r\n"
    "The statements in this section describe you or your situation. Highlight the answer (1, 2, 3 or 4) that "
    "is accurate for you, then press Enter. \r\n"
    "\r\n"
    "     Press Enter to begin.";

// The Spanish introduction marks each paragraph with a line break and a five-blank indent instead
// of the empty lines the English one uses.
const char* const kSpanish0 =
    "Instrucciones\r\n"
    "     Está usted completando este inventario para darle al personal información que les ayudará a ellos "
    "comprender su situación y necesidades. \r\n"
    "     Las declaraciones están numeradas. Cada declaración debe ser contestada. Lea cada declaración "
    "cuidadosamente y escoja la respuesta que es cierta para usted.\r\n"
    "     No mienta ni dé información falsa. La deshonestidad puede ser detectada. Este inventario mide que tan "
    "veraz y cooperativo es usted. Además, sus archivos tribunales pueden ser usados para confirmar la "
    "información que usted provee.\r\n"
    "     Se le van a presentar varias preguntas. Lea cada oración con cuidado y escoja la contestación que más "
    "le acierte a usted. Una vez usted haya escogido su contestación, debe usted apretar la tecla con la flecha "
    "Hacia Abajo para así iluminar la contestación que usted ha escogido. Y luego apriete la tecla «Enter». La "
    "contestación se ilumina cuando tiene color azul claro brillando alrededor de ella.\r\n"
    "     Usted puede usar las flechas Hacia Arriba y Hacia Abajo en sus teclas para cambiar las contestaciones. "
    "Pero asegúrese de que la contestación que usted escoja esté iluminada antes de que usted apriete la tecla "
    "«Enter». Además, usted puede utilizar la tecla «Tab» para que le repitan la pregunta.\r\n"
    "     «El licor» o «la bebida» implica cerveza, vino u otros destilados. «Las drogas» significa tanto las "
    "recetadas como las sancionadas, tales como: la marihuana (fuma o mota), cocaína (coca o perico), «crack» "
    "(piedra), anfetaminas, barbitúricos y heroína.\r\n"
    "     Si tuviera alguna duda, pregúntele al encargado de administrar la prueba para que le ayude. Cuando "
    "entienda bien estas instrucciones, puede comenzar. Oprima la tecla «Enter» para comenzar.";

// One Spanish True/False text serves both section 1 and section 4, with no section heading, as
// SpanishSet checks.
const char* const kSpanishTrueFalse =
    "Las oraciones de esta sección deben contestarse con «Cierto» o «Falso». Si la oración es cierta, ilumine "
    "el área que dice «Cierto» y entonces apriete «Enter». Si la oración es falsa, ilumine el  área que dice "
    "«Falso» y entonces apriete «Enter». Oprima la tecla «Enter» para comenzar.";

const char* const kSpanish2 =
    "Escoja la respuesta que más le acierte a usted al presente. Ilumine la respuesta que usted escoja en la "
    "pantalla y luego oprima la tecla «Enter». Use la escala de valores siguiente:\r\n"
    "\r\n"
    "            1. Raro o nunca\r\n"
    "            2. Hay veces\r\n"
    "            3. Frecuentemente\r\n"
    "            4. Muy frecuente";

const char* const kSpanish3 =
    "Las oraciones de esta sección deben describir su persona o circunstancias. Ilumine el número de la "
    "contestación que usted escoja y que más le acierte: 1, 2, 3 ó 4. Luego oprima la tecla «Enter».\r\n"
    "\r\n"
    "Oprima la tecla «Enter» para comenzar.";

// BuildInstructionTexts gives five texts: index 0 is the general instructions and indexes 1 to 4
// are sections 1 to 4.
TEST(InstructionTexts, EnglishSet) {
  const InstructionTexts t = BuildInstructionTexts("English");
  EXPECT_EQ(t[0], kEnglish0);
  EXPECT_EQ(t[1], std::string("Section 1") + kEnglishTrueFalseBody);
  EXPECT_EQ(t[2], kEnglish2);
  EXPECT_EQ(t[3], kEnglish3);
  EXPECT_EQ(t[4], std::string("Section 4") + kEnglishTrueFalseBody);
}

TEST(InstructionTexts, SpanishSet) {
  const InstructionTexts t = BuildInstructionTexts("Spanish");
  EXPECT_EQ(t[0], kSpanish0);
  EXPECT_EQ(t[1], kSpanishTrueFalse);
  EXPECT_EQ(t[2], kSpanish2);
  EXPECT_EQ(t[3], kSpanish3);
  EXPECT_EQ(t[4], kSpanishTrueFalse);
}

// Only letter case is ignored when the language is matched. A trailing blank, an accented spelling
// or an empty name all fall back to English. Only index 1 is compared, since that text differs
// between the two sets.
TEST(InstructionTexts, SpanishForAnyLetterCaseOnly) {
  const struct { const char* language; bool spanish; } cases[] = {
      {"Spanish", true}, {"SPANISH", true}, {"sPaNiSh", true},
      {"English", false}, {"Spanish ", false}, {"Español", false}, {"One", false}, {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildInstructionTexts(c.language)[1], c.spanish ? kSpanishTrueFalse : std::string("Section 1") + kEnglishTrueFalseBody)
        << c.language;
}

// SoundFileName trims blanks at both ends, keeps inner blanks, and appends ".wav". A null, empty
// or all-blank name gives no value, and so does any name holding a slash, a backslash or "..",
// since it could reach outside the sound folder.
TEST(Sounds, NamesAndFolder) {
  using Name = std::optional<std::string>;
  const struct { Name base; Name want; } cases[] = {
      {"q001", "q001.wav"},
      {"  q001 ", "q001.wav"},  // leading and trailing blanks are ignored
      {"choice 2", "choice 2.wav"},
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"../q001", std::nullopt},  // would leave the sound folder
      {"..", std::nullopt},
      {"sub/q001", std::nullopt},
      {"sub\\q001", std::nullopt},
      {"/etc/passwd", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundFileName(c.base), c.want) << c.base.value_or("(Null)");

  // Neither layout is there: the traditional one is named.
  EXPECT_EQ(SoundFolder("/media/snd", "Spanish"), "/media/snd/CXTest/sound/Spanish/");
  // A trailing slash on the sound path is not doubled, and the folder always ends in a slash, so a
  // file name can be appended directly.
  EXPECT_EQ(SoundFolder("/media/snd/", "English"), "/media/snd/CXTest/sound/English/");
  // Instruction sounds are named from their text index, Inst0.wav through Inst4.wav.
  EXPECT_EQ(InstructionSoundName(0), "Inst0.wav");
  EXPECT_EQ(InstructionSoundName(4), "Inst4.wav");
  EXPECT_EQ(SoundFilePath("/snd", "English", InstructionSoundName(3)), "/snd/CXTest/sound/English/Inst3.wav");
  EXPECT_EQ(SoundFilePath("/snd", "English", SoundFileName(" q7 ")), "/snd/CXTest/sound/English/q7.wav");
  // A refused file name passes through SoundFilePath as no value.
  EXPECT_EQ(SoundFilePath("/snd", "English", SoundFileName("../../x")), std::nullopt);
  // The language name is checked too: "../English" gives no path even with a plain file name.
  EXPECT_EQ(SoundFilePath("/snd", "../English", std::string("q7.wav")), std::nullopt);
}

// SoundFolder takes <sound>/CXTest/sound/<language>/ when that folder exists. Otherwise it takes
// <sound>/<language>/ if that is a directory. Failing both, it names the CXTest path anyway.
// English has only the direct folder, so that one is used; Spanish has both, so the CXTest one
// wins.
TEST(Sounds, TheTraditionalFolderWinsAndALanguageFolderDirectlyUnderTheSoundPathServesOtherwise) {
  testing::TempDir snd;
  std::filesystem::create_directories(snd / "English");
  std::filesystem::create_directories(snd / "Spanish");
  std::filesystem::create_directories(snd / "CXTest/sound/Spanish");
  EXPECT_EQ(SoundFolder(snd.path(), "English"), snd / "English/");
  EXPECT_EQ(SoundFilePath(snd.path(), "English", InstructionSoundName(0)), snd / "English/Inst0.wav");
  EXPECT_EQ(SoundFolder(snd.path(), "Spanish"), snd / "CXTest/sound/Spanish/");
  // A file where a folder belongs is no folder of sounds.
  testing::WriteBytes(snd / "Italian", "");
  // "Italian" exists only as a file, so the direct layout is rejected and the CXTest path is named
  // even though it is absent.
  EXPECT_EQ(SoundFolder(snd.path(), "Italian"), snd / "CXTest/sound/Italian/");
}

}  // namespace
}  // namespace calyxen
