#include "report/fhir_export.h"

#include <cstdint>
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
  return std::string(buf + 16 - digits);
}

// "urn:uuid:" and a UUID made from a name (RFC 9562 version 8): one name, one UUID.
std::string NameUrn(std::string_view name) {
  const std::uint64_t high = Fnv1a(name);
  std::uint64_t low = Fnv1a(name, high ^ 0x9e3779b97f4a7c15ull);
  const std::uint64_t versioned = (high & ~0xf000ull) | 0x8000ull;
  low = (low & ~(0xc000ull << 48)) | (0x8000ull << 48);
  const std::string h = Hex(versioned, 16);
  const std::string l = Hex(low, 16);
  return "urn:uuid:" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + l.substr(0, 4) + "-" +
         l.substr(4);
}

// A JSON object written member by member.
class Obj {
 public:
  Obj& Raw(std::string_view key, std::string_view json) {
    out_ += first_ ? "{" : ", ";
    first_ = false;
    out_ += JsonQuoted(key);
    out_ += ": ";
    out_ += json;
    return *this;
  }
  Obj& Str(std::string_view key, std::string_view text) { return Raw(key, JsonQuoted(text)); }
  Obj& Int(std::string_view key, int n) { return Raw(key, std::to_string(n)); }
  std::string Done() const { return first_ ? "{}" : out_ + "}"; }

 private:
  std::string out_;
  bool first_ = true;
};

std::string Array(const std::vector<std::string>& items, std::string_view separator = ", ") {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) (out += i ? separator : "") += items[i];
  return out + "]";
}

std::string Coding(std::string_view system, std::string_view code, std::string_view display) {
  Obj c;
  if (!system.empty()) c.Str("system", system);
  c.Str("code", code);
  if (!display.empty()) c.Str("display", display);
  return c.Done();
}

std::string TextConcept(std::string_view text) { return Obj().Str("text", text).Done(); }

std::string Entry(const std::string& fullUrl, const std::string& resource) {
  return Obj().Str("fullUrl", fullUrl).Raw("resource", resource).Done();
}

std::string Trimmed(std::string_view field) { return Cp1252ToUtf8(TrimText(field, std::string_view(" \0", 2))); }

std::string Patient(const ScoredClient& c, const std::string& identifier) {
  Obj p;
  p.Str("resourceType", "Patient").Raw("identifier", Array({identifier}));
  // A deleted name is random letters: the Patient then has none.
  const std::string name = c.record.NameDeleted.view() == "1" ? std::string() : Trimmed(c.record.ClientName.view());
  if (!name.empty()) p.Raw("name", Array({Obj().Str("text", name).Done()}));
  const char gender = c.record.Gender[0];
  if (gender == '1' || gender == '2') p.Str("gender", gender == '1' ? "male" : "female");
  if (auto born = IsoDate(c.record.DateOfBirth.view())) p.Str("birthDate", *born);
  return p.Done();
}

std::string Response(const ScoredClient& c, const std::string& subject, const ItemChoiceTexts& choices) {
  Obj r;
  r.Str("resourceType", "QuestionnaireResponse")
      .Str("questionnaire", kQuestionnaireUrl)
      .Str("status", "completed")
      .Raw("subject", subject);
  if (auto tested = IsoDate(c.record.TestDate.view())) r.Str("authored", *tested);
  std::vector<std::string> items;
  for (int item = 1; item <= kItemCount; ++item) {
    const int code = ExportedAnswerCode(c.record, item);
    if (code == kNoAnswer) continue;
    const std::string& word =
        code <= kMaxChoices ? choices.text[static_cast<std::size_t>(item)][static_cast<std::size_t>(code)] : "";
    const std::string answer = Obj().Raw("valueCoding", Coding("", std::to_string(code), word)).Done();
    items.push_back(Obj().Str("linkId", std::to_string(item)).Raw("answer", Array({answer})).Done());
  }
  if (!items.empty()) r.Raw("item", Array(items, ",\n    "));
  return r.Done();
}

std::string ScaleObservation(const ScoredClient& c, const ScaleResult& s, const std::string& subject,
                             const std::string& responseUrl) {
  Obj o;
  o.Str("resourceType", "Observation")
      .Str("status", "final")
      .Raw("category",
           Array({Obj().Raw("coding", Array({Coding(kObservationCategorySystem, "survey", "Survey")})).Done()}))
      .Raw("code", TextConcept(kExportScaleNames[static_cast<std::size_t>(s.scale)]))
      .Raw("subject", subject);
  if (auto tested = IsoDate(c.record.TestDate.view())) o.Str("effectiveDateTime", *tested);
  std::vector<std::string> components = {
      Obj().Raw("code", TextConcept("Raw score")).Int("valueInteger", s.raw).Done()};
  if (s.scored) {
    o.Int("valueInteger", s.percentile);
    components.push_back(Obj().Raw("code", TextConcept("Risk range")).Str("valueString", s.range.label).Done());
  } else {
    o.Raw("dataAbsentReason",
          Obj().Raw("coding", Array({Coding(kDataAbsentReasonSystem, "not-performed", "Not Performed")}))
              .Str("text", "Not scored: too many omitted items")
              .Done());
  }
  o.Raw("derivedFrom", Array({Obj().Str("reference", responseUrl).Done()}));
  o.Raw("component", Array(components));
  return o.Done();
}

}  // namespace

std::string LocationPseudonym(const LocationIdentity& identity) {
  const std::int64_t runTime = identity.runBorn != 0 ? identity.runBorn : identity.runModified;
  return Hex(Fnv1a(identity.volume.id + "\n" + identity.volume.folder + "\n" + std::to_string(runTime)), 16);
}

std::string LanguageCode(std::string_view language) {
  if (language == kEnglish) return "en";
  if (language == kSpanish) return "es";
  return {};
}

std::string FhirBundle(const std::vector<ScoredClient>& clients, std::string_view locationPseudonym,
                       const ItemChoiceTexts& choices, bool withNames) {
  const std::string system = std::string(kLocationSystemPrefix) + std::string(locationPseudonym);
  std::vector<std::string> entries;
  for (const auto& c : clients) {
    const std::string slot = std::to_string(c.slot);
    const std::string name = system + "/" + slot + "/";
    const std::string identifier = Obj().Str("system", system).Str("value", slot).Done();
    Obj subject;
    if (withNames) {
      const std::string patientUrl = NameUrn(name + "Patient");
      entries.push_back(Entry(patientUrl, Patient(c, identifier)));
      subject.Str("reference", patientUrl);
    }
    subject.Raw("identifier", identifier);
    const std::string responseUrl = NameUrn(name + "QuestionnaireResponse");
    entries.push_back(Entry(responseUrl, Response(c, subject.Done(), choices)));
    for (const ScaleResult& s : ScaleResults(c.run))
      entries.push_back(Entry(NameUrn(name + "Observation/" + std::to_string(s.scale)),
                              ScaleObservation(c, s, subject.Done(), responseUrl)));
  }
  Obj bundle;
  bundle.Str("resourceType", "Bundle").Str("type", "collection");
  // FHIR leaves out an empty list: a location without clients gives a Bundle without entries.
  if (!entries.empty()) bundle.Raw("entry", Array(entries, ",\n  "));
  return bundle.Done() + "\n";
}

std::string FhirQuestionnaire(const std::vector<QuestionRow>& rows, std::string_view language) {
  if (rows.size() != static_cast<std::size_t>(kItemCount))
    throw std::runtime_error("table " + std::string(language) + " holds " + std::to_string(rows.size()) +
                             " rows; the questionnaire needs the 140 items");
  std::vector<std::string> items;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const QuestionRow& row = rows[n];
    if (row.ID != static_cast<int>(n) + 1)
      throw std::runtime_error("table " + std::string(language) + ", row " + std::to_string(n + 1) + ": item " +
                               std::to_string(row.ID) + " where item " + std::to_string(n + 1) + " belongs");
    std::vector<std::string> options;
    for (int k : PresentChoices(row)) {
      const std::string word = SiteTextToUtf8(*row.ANSWER[static_cast<std::size_t>(k - 1)]);
      options.push_back(Obj().Raw("valueCoding", Coding("", std::to_string(k), word)).Done());
    }
    Obj item;
    item.Str("linkId", std::to_string(row.ID));
    if (row.TestQuestion && !row.TestQuestion->empty()) item.Str("text", SiteTextToUtf8(*row.TestQuestion));
    item.Str("type", "choice").Raw("answerOption", Array(options));
    items.push_back(item.Done());
  }
  Obj q;
  q.Str("resourceType", "Questionnaire");
  if (const std::string code = LanguageCode(language); !code.empty()) q.Str("language", code);
  q.Str("url", kQuestionnaireUrl)
      .Str("name", "CalyxenScreening")
      .Str("title", "Calyxen screening test (" + std::string(language) + ")")
      .Str("status", "active")
      .Raw("subjectType", Array({JsonQuoted("Patient")}))
      .Raw("item", Array(items, ",\n  "));
  return q.Done() + "\n";
}

}  // namespace calyxen
