/*
 * Builds FHIR JSON: either a collection Bundle of the scored clients or a Questionnaire from a
 * language table's 140 rows. Output streams into one string through the small Json writer, which
 * tracks for each nesting level whether a separator is due. Each client gives a
 * QuestionnaireResponse, one Observation per scale result derived from that response, and with
 * names a Patient. Their fullUrls are name-based UUIDs built from the location system, the slot
 * and the resource name, so the same inputs give the same ids. Answer displays are JSON-quoted
 * once per export and spliced into each response as raw text.
 */
#include "report/fhir_export.h"

#include <cstdint>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "report/json_text.h"
#include "scoring/scale_summary.h"
#include "store/cp1252.h"
#include "store/text.h"

namespace calyxen {
namespace {

constexpr const char* kObservationCategorySystem = "http://terminology.hl7.org/CodeSystem/observation-category";
constexpr const char* kDataAbsentReasonSystem = "http://terminology.hl7.org/CodeSystem/data-absent-reason";

// This is FNV-1a over the bytes; the optional start value lets a second, differently seeded hash
// be drawn from the same name.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string Hex(std::uint64_t v, int digits) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  // snprintf writes all 16 hex digits, and only the last `digits` of them are kept.
  return std::string(buf + 16 - digits);
}

// "urn:uuid:" and a UUID made from a name (RFC 9562 version 8): one name, one UUID.
std::string NameUrn(std::string_view name) {
  const std::uint64_t high = Fnv1a(name);
  std::uint64_t low = Fnv1a(name, high ^ 0x9e3779b97f4a7c15ull);
  // Bits 12..15 of the high half become the version nibble 8, which is the first digit of the
  // third group.
  const std::uint64_t versioned = (high & ~0xf000ull) | 0x8000ull;
  // The top two bits of the low half are set to binary 10, the variant, which lands in the first
  // digit of the fourth group.
  low = (low & ~(0xc000ull << 48)) | (0x8000ull << 48);
  const std::string h = Hex(versioned, 16);
  const std::string l = Hex(low, 16);
  return "urn:uuid:" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + l.substr(0, 4) + "-" +
         l.substr(4);
}

// JSON written straight into one text, as the resources are walked: an export holds thousands
// of members, none of which is built apart and copied in. Commas come by themselves; a list can
// put each element on a line of its own.
class Json {
 public:
  explicit Json(std::size_t reserve = 0) { out_.reserve(reserve); }
  Json& Open(char bracket, std::string_view separator = ", ") {
    Comma();
    out_ += bracket;
    // A new level starts with no separator due; its separator goes between the elements written
    // directly inside it.
    levels_.push_back({separator, true});
    return *this;
  }
  Json& Close(char bracket) {
    levels_.pop_back();
    out_ += bracket;
    return *this;
  }
  Json& Object() { return Open('{'); }
  Json& End() { return Close('}'); }
  Json& List(std::string_view separator = ", ") { return Open('[', separator); }
  Json& EndList() { return Close(']'); }
  // A member's name; its value follows.
  Json& Key(std::string_view key) {
    Comma();
    out_ += '"';
    out_ += key;  // the program's own names, which need no escapes
    out_ += "\": ";
    // The value's own Comma call is then swallowed, so no separator falls between a name and its
    // value.
    pendingValue_ = true;
    return *this;
  }
  Json& Str(std::string_view text) {
    Comma();
    AppendJsonQuoted(out_, text);
    return *this;
  }
  Json& Int(int n) { return Raw(std::to_string(n)); }
  // JSON text as it stands (already quoted, or a number).
  Json& Raw(std::string_view json) {
    Comma();
    out_ += json;
    return *this;
  }
  Json& Member(std::string_view key, std::string_view text) { return Key(key).Str(text); }
  Json& IntMember(std::string_view key, int n) { return Key(key).Int(n); }
  std::string Take() { return std::move(out_); }

 private:
  // Writes the level's separator before every element but the first. Right after a Key it writes
  // nothing, and at top level it writes no separator at all.
  void Comma() {
    if (pendingValue_) {
      pendingValue_ = false;
      return;
    }
    if (levels_.empty()) return;
    if (!levels_.back().first) out_ += levels_.back().separator;
    levels_.back().first = false;
  }
  struct Level {
    std::string_view separator;
    bool first;
  };
  std::string out_;
  std::vector<Level> levels_;
  bool pendingValue_ = false;
};

void Coding(Json& j, std::string_view system, std::string_view code, std::string_view display) {
  j.Object();
  if (!system.empty()) j.Member("system", system);
  j.Member("code", code);
  if (!display.empty()) j.Member("display", display);
  j.End();
}

void TextConcept(Json& j, std::string_view key, std::string_view text) { j.Key(key).Object().Member("text", text).End(); }

// Blanks and NUL padding are trimmed before the CP1252 text is decoded to UTF-8.
std::string Trimmed(std::string_view field) { return Cp1252ToUtf8(TrimText(field, std::string_view(" \0", 2))); }

// The client: a pseudonymous identifier, and with names the Patient as well.
struct Subject {
  std::string system;
  std::string slot;
  std::string patientUrl;  // empty without names
  void Write(Json& j) const {
    j.Key("subject").Object();
    // Without names there is no Patient to point to, so the subject is only the identifier.
    if (!patientUrl.empty()) j.Member("reference", patientUrl);
    j.Key("identifier").Object().Member("system", system).Member("value", slot).End();
    j.End();
  }
};

void Patient(Json& j, const ScoredClient& c, const Subject& subject) {
  j.Member("resourceType", "Patient");
  j.Key("identifier").List().Object().Member("system", subject.system).Member("value", subject.slot).End().EndList();
  // A deleted name is random letters: the Patient then has none.
  const std::string name = c.record.NameDeleted.view() == "1" ? std::string() : Trimmed(c.record.ClientName.view());
  if (!name.empty()) j.Key("name").List().Object().Member("text", name).End().EndList();
  const char gender = c.record.Gender[0];
  // Only stored codes 1 and 2 map to a FHIR gender; anything else leaves the member out.
  if (gender == '1' || gender == '2') j.Member("gender", gender == '1' ? "male" : "female");
  // A birth date that is not a valid mm/dd/yyyy date is left out instead of being written as text.
  if (auto born = IsoDate(c.record.DateOfBirth.view())) j.Member("birthDate", *born);
}

// The answers' displays as JSON text, quoted once for the whole export: a response has 140.
using QuotedChoices = std::array<std::array<std::string, kMaxChoices + 1>, kItemCount + 1>;

QuotedChoices Quoted(const ItemChoiceTexts& choices) {
  QuotedChoices q;
  for (std::size_t item = 1; item <= kItemCount; ++item)
    for (std::size_t code = 1; code <= kMaxChoices; ++code)
      if (!choices.text[item][code].empty()) q[item][code] = JsonQuoted(choices.text[item][code]);
  return q;
}

void Response(Json& j, const ScoredClient& c, const Subject& subject, const QuotedChoices& displays) {
  j.Member("resourceType", "QuestionnaireResponse")
      .Member("questionnaire", kQuestionnaireUrl)
      .Member("status", "completed");
  subject.Write(j);
  if (auto tested = IsoDate(c.record.TestDate.view())) j.Member("authored", *tested);
  // One item per answered question. A response has up to 140 of them and an export thousands,
  // so each is written as one piece.
  std::string items;
  items.reserve(kItemCount * 80);
  for (int item = 1; item <= kItemCount; ++item) {
    const int code = ExportedAnswerCode(c.record, item);
    // An unanswered item, or one holding a non-digit, gets no item entry at all.
    if (code == kNoAnswer) continue;
    // The array's opening bracket comes with the first item; the closing one is added when the
    // member is written.
    items += items.empty() ? "[{\"linkId\": \"" : ",\n    {\"linkId\": \"";
    items += std::to_string(item);
    items += "\", \"answer\": [{\"valueCoding\": {\"code\": \"";
    items += std::to_string(code);
    items += '"';
    // Stored digits 6..9 have no choice slot, so they get a code without a display.
    if (code <= kMaxChoices) {
      const std::string& display = displays[static_cast<std::size_t>(item)][static_cast<std::size_t>(code)];
      if (!display.empty()) (items += ", \"display\": ") += display;
    }
    items += "}}]}";
  }
  // A response with no answers gets no item member, so no empty list is written.
  if (!items.empty()) j.Key("item").Raw(items + "]");
}

void ScaleObservation(Json& j, const ScoredClient& c, const ScaleResult& s, const Subject& subject,
                      const std::string& responseUrl) {
  j.Member("resourceType", "Observation").Member("status", "final");
  j.Key("category").List().Object().Key("coding").List();
  Coding(j, kObservationCategorySystem, "survey", "Survey");
  j.EndList().End().EndList();
  TextConcept(j, "code", kExportScaleNames[static_cast<std::size_t>(s.scale)]);
  subject.Write(j);
  if (auto tested = IsoDate(c.record.TestDate.view())) j.Member("effectiveDateTime", *tested);
  // A scored result carries its percentile; an unscored one gets a data-absent reason in its
  // place.
  if (s.scored) {
    j.IntMember("valueInteger", s.percentile);
  } else {
    j.Key("dataAbsentReason").Object().Key("coding").List();
    Coding(j, kDataAbsentReasonSystem, "not-performed", "Not Performed");
    j.EndList().Member("text", "Not scored: too many omitted items").End();
  }
  j.Key("derivedFrom").List().Object().Member("reference", responseUrl).End().EndList();
  j.Key("component").List();
  j.Object();
  TextConcept(j, "code", "Raw score");
  j.IntMember("valueInteger", s.raw).End();
  // The raw-score component is always written; the risk-range component is written only when the
  // scale was scored.
  if (s.scored) {
    j.Object();
    TextConcept(j, "code", "Risk range");
    j.Member("valueString", s.range.label).End();
  }
  j.EndList();
}

}  // namespace

std::string LocationPseudonym(const LocationIdentity& identity) {
  // A zero birth time counts as unknown, and the modification time is used in its place.
  const std::int64_t runTime = identity.runBorn != 0 ? identity.runBorn : identity.runModified;
  // Newlines separate the parts, so folder "b1" with time 2 and folder "b" with time 12 hash
  // differently.
  return Hex(Fnv1a(identity.volume.id + "\n" + identity.volume.folder + "\n" + std::to_string(runTime)), 16);
}

std::string LanguageCode(std::string_view language) {
  if (language == kEnglish) return "en";
  if (language == kSpanish) return "es";
  // Any other language gets no code, and the Questionnaire then has no language member.
  return {};
}

std::string FhirBundle(const std::vector<ScoredClient>& clients, std::string_view locationPseudonym,
                       const ItemChoiceTexts& choices, bool withNames) {
  const std::string system = std::string(kLocationSystemPrefix) + std::string(locationPseudonym);
  const QuotedChoices displays = Quoted(choices);
  Json j(256 + clients.size() * 20000);
  j.Object().Member("resourceType", "Bundle").Member("type", "collection");
  // FHIR leaves out an empty list: a location without clients gives a Bundle without entries.
  if (!clients.empty()) j.Key("entry").List(",\n  ");
  for (const auto& c : clients) {
    const std::string slot = std::to_string(c.slot);
    // Every URL of a client comes from this prefix plus a resource name, so each Observation can
    // point back to the Response's URL.
    const std::string name = system + "/" + slot + "/";
    // Without names patientUrl stays empty. That skips the Patient entry and also drops the
    // reference from every subject.
    Subject subject{system, slot, withNames ? NameUrn(name + "Patient") : std::string()};
    // Each entry opens {fullUrl, resource: {...}} and leaves the inner object open while the
    // callback writes the resource's members into it.
    auto entry = [&](const std::string& fullUrl, auto&& resource) {
      j.Object().Member("fullUrl", fullUrl).Key("resource").Object();
      resource();
      j.End().End();
    };
    if (withNames) entry(subject.patientUrl, [&] { Patient(j, c, subject); });
    const std::string responseUrl = NameUrn(name + "QuestionnaireResponse");
    entry(responseUrl, [&] { Response(j, c, subject, displays); });
    for (const ScaleResult& s : ScaleResults(c.run))
      entry(NameUrn(name + "Observation/" + std::to_string(s.scale)),
            [&] { ScaleObservation(j, c, s, subject, responseUrl); });
  }
  // The entry list is closed only when it was opened.
  if (!clients.empty()) j.EndList();
  j.End();
  return j.Take() + "\n";
}

std::string FhirQuestionnaire(const std::vector<QuestionRow>& rows, std::string_view language) {
  // The Questionnaire needs exactly 140 rows, with row n holding item n. Anything else throws
  // instead of writing a partial form.
  if (rows.size() != static_cast<std::size_t>(kItemCount))
    throw std::runtime_error("table " + std::string(language) + " holds " + std::to_string(rows.size()) +
                             " rows; the questionnaire needs the 140 items");
  Json j(64 * 1024);
  j.Object().Member("resourceType", "Questionnaire");
  if (const std::string code = LanguageCode(language); !code.empty()) j.Member("language", code);
  j.Member("url", kQuestionnaireUrl)
      .Member("name", "CalyxenScreening")
      .Member("title", "Calyxen screening test (" + std::string(language) + ")")
      .Member("status", "active");
  j.Key("subjectType").List().Str("Patient").EndList();
  j.Key("item").List(",\n  ");
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const QuestionRow& row = rows[n];
    if (row.ID != static_cast<int>(n) + 1)
      throw std::runtime_error("table " + std::string(language) + ", row " + std::to_string(n + 1) + ": item " +
                               std::to_string(row.ID) + " where item " + std::to_string(n + 1) + " belongs");
    j.Object().Member("linkId", std::to_string(row.ID));
    // A missing or empty question text leaves out the text member.
    if (row.TestQuestion && !row.TestQuestion->empty()) j.Member("text", SiteTextToUtf8(*row.TestQuestion));
    j.Member("type", "choice").Key("answerOption").List();
    for (int k : PresentChoices(row)) {
      j.Object().Key("valueCoding");
      // Each answer option's code is the choice number as text, with the decoded site text as its
      // display and no system.
      Coding(j, "", std::to_string(k), SiteTextToUtf8(*row.ANSWER[static_cast<std::size_t>(k - 1)]));
      j.End();
    }
    j.EndList().End();
  }
  j.EndList().End();
  return j.Take() + "\n";
}

}  // namespace calyxen
