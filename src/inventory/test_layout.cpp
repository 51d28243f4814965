/*
 * Builds the instruction texts shown before each test section, in English or Spanish, and the
 * rules that turn items and answers into codes. SectionOfItem and AnswerTypeOf read a
 * SectionBoundsTable to place an item in its section and choose its answer type. MaxCodeOfType,
 * IsValidCode and KeyingHelp look that type up in one table of code limits and help lines.
 * BuildResponseString and AnswerCodeAt turn an AnswerTable into a string of one digit per item and
 * read it back. The sound helpers refuse names with control characters, slashes or ".." before
 * joining them onto a language's sound folder.
 */
#include "inventory/test_layout.h"
#include "store/text.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "store/site_files.h"

namespace calyxen {
namespace {

// Every line end in the instruction texts is CR LF.
constexpr std::string_view kCrLf = "\r\n";

// Joins lines with CR LF; "" is an empty line. The last line has no line end.
std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::string out;
  // The separator goes only between lines, so {"a", "", "b"} gives "a\r\n\r\nb", with no CR LF at
  // the end.
  bool first = true;
  for (auto line : lines) {
    if (!first) out += kCrLf;
    out += line;
    first = false;
  }
  return out;
}

// Indented(36, "Often") gives 36 blanks followed by "Often".
std::string Indented(int blanks, std::string_view text) {
  return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text);
}

// ---- English set ----

constexpr std::string_view kEnglishGeneral[] = {
    "You are completing this inventory to give the staff information that will help them understand your situation and needs.",
    "The statements are numbered. Each statement must be answered. Read each statement carefully and choose the answer that is accurate for you.",
    "Do not lie or give false information. Dishonesty can be detected. This inventory measures how truthful and cooperative you are. In addition, your court related records may be used to check the information you provide.",
    "A series of questions will be presented.  Read each statement carefully and choose the answer that is accurate for you.  Once your answer is selected you should depress the Down Arrow key to highlight the answer you selected and then press the Enter key.  An answer is highlighted when it has light blue around it.",
    "You may use the Up and Down Arrow keys to change your answers, but be sure the answer you selected is highlighted before you press the Enter key. You may also use the Tab key to have the question repeated.",
    "Alcohol or drinking refers to beer, wine, or other liquors.  drugs refer to marijuana (pot), cocaine (coke), downers, crack, ice, heroin, etc.",
    "If you have any questions, ask the testing supervisor for help.  When you understand these instructions, you may begin. Press the Enter key to begin.",
};

// Sections 1 and 4 share this text, and only the heading differs.
std::string EnglishTrueFalse(std::string_view heading) {
  return JoinLines({heading, "", "The following statements must be answered True or False.", "",
                    "If a statement is TRUE highlight \"True\" then press Enter.", "",
                    "If a statement is FALSE highlight \"False\" then press Enter.", "", "     Press Enter to begin."});
}

InstructionTexts EnglishSet() {
  InstructionTexts t;
  // Index 0 holds the general instructions and indexes 1 to 4 hold the texts of sections 1 to 4.
  t[0] = "General Instructions";
  t[0] += kCrLf;
  // The heading's CR LF plus each paragraph's leading CR LF leave one empty line before every
  // paragraph. The trailing CR LF is skipped on the last paragraph, so the text ends without a
  // line end.
  for (std::size_t i = 0; i < std::size(kEnglishGeneral); ++i) {
    t[0] += kCrLf;  // the empty line before each paragraph
    t[0] += kEnglishGeneral[i];
    if (i + 1 < std::size(kEnglishGeneral)) t[0] += kCrLf;
  }
  t[1] = EnglishTrueFalse("Section 1");
  constexpr int kRatingIndent = 36;  // the rating words stand in a column under the text
  t[2] = JoinLines({"Section 2", "",
                    "The next series of statements contain items you should rate to describe yourself.  Rate each statement by selecting the answer that is accurate for you.  For example:",
                    "", Indented(kRatingIndent, "Rare or Never"), Indented(kRatingIndent, "Sometimes"),
                    Indented(kRatingIndent, "Often"), Indented(kRatingIndent, "Very Often"), "",
                    "Highlight the answer you select, then press Enter.", "", "     Press Enter to begin."});
  t[3] = JoinLines({"Section 3", "",
                    "The statements in this section describe you or your situation. Highlight the answer (1, 2, 3 "
                    "or 4) that is accurate for you, then press Enter. ",
                    "", "     Press Enter to begin."});
  t[4] = EnglishTrueFalse("Section 4");
  return t;
}

// ---- Spanish set ----

// Each paragraph carries its own five-blank indent; no empty lines between them.
constexpr std::string_view kSpanishGeneral[] = {
    "     Está usted completando este inventario para darle al personal información que les ayudará a ellos comprender su situación y necesidades. ",
    "     Las declaraciones están numeradas. Cada declaración debe ser contestada. Lea cada declaración cuidadosamente y escoja la respuesta que es cierta para usted.",
    "     No mienta ni dé información falsa. La deshonestidad puede ser detectada. Este inventario mide que tan veraz y cooperativo es usted. Además, sus archivos tribunales pueden ser usados para confirmar la información que usted provee.",
    "     Se le van a presentar varias preguntas. Lea cada oración con cuidado y escoja la contestación que más le acierte a usted. Una vez usted haya escogido su contestación, debe usted apretar la tecla con la flecha Hacia Abajo para así iluminar la contestación que usted ha escogido. Y luego apriete la tecla «Enter». La contestación se ilumina cuando tiene color azul claro brillando alrededor de ella.",
    "     Usted puede usar las flechas Hacia Arriba y Hacia Abajo en sus teclas para cambiar las contestaciones. Pero asegúrese de que la contestación que usted escoja esté iluminada antes de que usted apriete la tecla «Enter». Además, usted puede utilizar la tecla «Tab» para que le repitan la pregunta.",
    "     «El licor» o «la bebida» implica cerveza, vino u otros destilados. «Las drogas» significa tanto las recetadas como las sancionadas, tales como: la marihuana (fuma o mota), cocaína (coca o perico), «crack» (piedra), anfetaminas, barbitúricos y heroína.",
    "     Si tuviera alguna duda, pregúntele al encargado de administrar la prueba para que le ayude. Cuando entienda bien estas instrucciones, puede comenzar. Oprima la tecla «Enter» para comenzar.",
};

constexpr std::string_view kSpanishTrueFalse =
    "Las oraciones de esta sección deben contestarse con «Cierto» o «Falso». Si la oración es cierta, ilumine el área que dice «Cierto» y entonces apriete «Enter». Si la oración es falsa, ilumine el  área que dice «Falso» y entonces apriete «Enter». Oprima la tecla «Enter» para comenzar.";

// The Spanish general text puts each paragraph directly on the next line, because the indent is
// inside the strings.
InstructionTexts SpanishSet() {
  InstructionTexts t;
  t[0] = "Instrucciones";
  for (auto p : kSpanishGeneral) {
    t[0] += kCrLf;
    t[0] += p;
  }
  // Sections 1 and 4 get the same text, and it has no section heading, unlike the English set.
  t[1] = std::string(kSpanishTrueFalse);
  constexpr int kScaleIndent = 12;
  t[2] = JoinLines({"Escoja la respuesta que más le acierte a usted al presente. Ilumine la respuesta que usted escoja en la pantalla y luego oprima la tecla «Enter». Use la escala de valores siguiente:",
                    "", Indented(kScaleIndent, "1. Raro o nunca"), Indented(kScaleIndent, "2. Hay veces"),
                    Indented(kScaleIndent, "3. Frecuentemente"), Indented(kScaleIndent, "4. Muy frecuente")});
  t[3] = JoinLines({"Las oraciones de esta sección deben describir su persona o circunstancias. Ilumine el número de la contestación que usted escoja y que más le acierte: 1, 2, 3 ó 4. Luego oprima la tecla «Enter».",
                    "", "Oprima la tecla «Enter» para comenzar."});
  t[4] = std::string(kSpanishTrueFalse);
  return t;
}

// ---- Answer types ----

struct TypeInfo {
  // The highest code this type accepts; kNoAnswer is the lowest code for every type.
  int maxCode;
  std::string_view help;
};
constexpr std::string_view kTrueFalseHelp = "0=No answer, 1=True, 2=False, Tab=Next grid";
// Indexed by the answer type that AnswerTypeOf returns, 0 to 5. Types 0 and 1 are both True/False
// and differ only in where AnswerTypeOf chooses them.
constexpr TypeInfo kTypes[] = {
    {2, kTrueFalseHelp},
    {2, kTrueFalseHelp},
    {4, "0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid"},
    {4, "0=No answer, 1=Rare or Never, 2=Sometimes, 3=Often, 4=Very Often or Always, Tab=Next grid"},
    {5, "0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, Tab=Next grid"},
    {5, "0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, Tab=Next grid"},
};

// Control characters, DEL and both slashes are refused, so a name cannot add a path level or break
// a line.
bool HasUnsafeCharacter(std::string_view name) {
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return true;
  return false;
}

}  // namespace

// Section k holds the items above SectionBounds[k-1] up to and including SectionBounds[k]. With
// bounds 0 and 40, item 40 falls in section 1 and item 41 does not. An item outside every section
// gives 0.
int SectionOfItem(int item, const SectionBoundsTable& SectionBounds) {
  for (std::size_t k = 1; k <= kSectionCount; ++k)
    if (item > SectionBounds[k - 1] && item <= SectionBounds[k]) return static_cast<int>(k);
  return 0;
}

int AnswerTypeOf(std::string_view Answer2, int item, const SectionBoundsTable& SectionBounds) {
  // Only the first five characters of the second answer's label are compared, and substr keeps a
  // shorter label whole. "No" therefore matches none of the heads and is tested exactly below.
  const std::string_view head = Answer2.substr(0, 5);
  // "False" gives type 0 for items below SectionBounds[2], and type 1 from that item on.
  if (head == "False") return item < SectionBounds[2] ? 0 : 1;
  if (head == "Somet") return 3;
  if (head == "Mostl") return 4;
  if (head == "Often") return 5;
  if (Answer2 == "No") return 1;
  // Any other label, including an empty one, gives type 2.
  return 2;
}

int AnswerTypeOf(const std::optional<std::string>& Answer2, int item, const SectionBoundsTable& SectionBounds) {
  // An item with no second answer is type 2.
  return Answer2 ? AnswerTypeOf(std::string_view(*Answer2), item, SectionBounds) : 2;
}

int MaxCodeOfType(int answerType) {
  // For an unknown type the limit is kNoAnswer itself, so IsValidCode then accepts only kNoAnswer.
  if (answerType < 0 || answerType >= static_cast<int>(std::size(kTypes))) return kNoAnswer;
  return kTypes[answerType].maxCode;
}

bool IsValidCode(int answerType, int code) { return code >= kNoAnswer && code <= MaxCodeOfType(answerType); }

std::string_view KeyingHelp(int answerType) {
  if (answerType < 0 || answerType >= static_cast<int>(std::size(kTypes))) return {};
  return kTypes[answerType].help;
}

// Writes one character per item, 1 to kItemCount, with the AnswerTable indexed from 1. Each
// character is the last decimal digit of the code, so only codes 0 to 9 come back unchanged
// through AnswerCodeAt.
std::string BuildResponseString(const AnswerTable& Answers) {
  std::string out;
  out.reserve(kItemCount);
  for (std::size_t i = 1; i <= kItemCount; ++i) out += std::to_string(Answers[i]).back();
  return out;
}

std::optional<int> AnswerCodeAt(std::string_view Responses, int item) {
  // Item 1 is the first character. An item below 1 or past the string's end gives no code.
  if (item < 1 || item > static_cast<int>(Responses.size())) return std::nullopt;
  const char c = Responses[static_cast<std::size_t>(item - 1)];
  // Any character that is not a digit also gives no code, rather than a wrong number.
  if (c < '0' || c > '9') return std::nullopt;
  return c - '0';
}

bool IsSpanish(std::string_view language) {
  // The match folds only ASCII a to z to upper case, so "spanish" and "Spanish" match. Every other
  // language falls back to the English set.
  constexpr std::string_view kSpanishUpper = "SPANISH";
  if (language.size() != kSpanishUpper.size()) return false;
  for (std::size_t i = 0; i < language.size(); ++i) {
    char c = language[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kSpanishUpper[i]) return false;
  }
  return true;
}

InstructionTexts BuildInstructionTexts(std::string_view language) {
  return IsSpanish(language) ? SpanishSet() : EnglishSet();
}

std::string SoundFolder(std::string_view SoundPath, std::string_view language) {
  // Each folder is joined with an empty last part, and SoundFilePath then appends the file name
  // directly onto it.
  const std::string traditional = JoinPath(JoinPath(JoinPath(SoundPath, "CXTest/sound"), language), "");
  // With the error_code form, a failed check counts as "not a folder" instead of throwing.
  std::error_code ec;
  // SoundPath/CXTest/sound/<language> is preferred. SoundPath/<language> is used only when it
  // exists and the first does not.
  if (std::filesystem::is_directory(traditional, ec)) return traditional;
  std::string flat = JoinPath(JoinPath(SoundPath, language), "");
  // When neither folder exists, the first one is returned, so later messages name that place.
  return std::filesystem::is_directory(flat, ec) ? flat : traditional;
}

// For example, 3 gives "Inst3.wav"; k is used exactly as given.
std::string InstructionSoundName(int k) { return "Inst" + std::to_string(k) + ".wav"; }

bool IsSafeSoundName(std::string_view baseName) {
  // ".." is refused anywhere in the name, not only as a whole part.
  return !HasUnsafeCharacter(baseName) && baseName.find("..") == std::string_view::npos;
}

std::optional<std::string> SoundFileName(const std::optional<std::string>& baseName) {
  if (!baseName) return std::nullopt;
  // Only blanks are trimmed. A name that is empty after trimming gives no file, and so does an
  // unsafe one.
  const std::string_view name = TrimText(*baseName, " ");
  if (name.empty() || !IsSafeSoundName(name)) return std::nullopt;
  return std::string(name) + ".wav";
}

std::optional<std::string> SoundFilePath(std::string_view SoundPath, std::string_view language,
                                         const std::optional<std::string>& fileName) {
  // Both the file name and the language become parts of the path, so each is checked here even
  // when it came through SoundFileName.
  if (!fileName || fileName->empty() || !IsSafeSoundName(*fileName)) return std::nullopt;
  if (language.empty() || !IsSafeSoundName(language)) return std::nullopt;
  return SoundFolder(SoundPath, language) + *fileName;
}

}  // namespace calyxen
