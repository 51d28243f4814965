#pragma once
// Results for health-record systems in HL7 FHIR R4 (JSON): a Bundle of type "collection" holding,
// per client, the answers as a QuestionnaireResponse and each scale as an Observation derived
// from it; and the Questionnaire those responses answer, in one language.
//
// De-identified unless names are asked for: the subject is then only a pseudonymous identifier,
// the data location's pseudonym and the client's slot. With names a Patient carries the name
// and date of birth. Every fullUrl is a name-based UUID, so one data location exported twice
// gives the same resource names.
#include <string>
#include <string_view>
#include <vector>

#include "inventory/questions.h"
#include "report/export.h"
#include "store/data_location.h"

namespace calyxen {

// The canonical URL of the test's Questionnaire, named by every QuestionnaireResponse.
inline constexpr std::string_view kQuestionnaireUrl = "urn:calyxen:fhir:Questionnaire:screening";
// The identifier system of a client's pseudonym is this prefix and the location's pseudonym.
inline constexpr std::string_view kLocationSystemPrefix = "urn:calyxen:data-location:";

// A data location's pseudonym: 16 hexadecimal digits from what tells one data disk from another
// (its file system, its folder there and its RUN file's times); the same for one medium, also
// when it comes back under another device name, and different between media.
std::string LocationPseudonym(const LocationIdentity& identity);

// The language's code for a question table's name: "en" for English, "es" for Spanish; empty
// for any other.
std::string LanguageCode(std::string_view language);

// The Bundle. `choices` gives each answer's display (the words of a language table).
std::string FhirBundle(const std::vector<ScoredClient>& clients, std::string_view locationPseudonym,
                       const ItemChoiceTexts& choices, bool withNames);

// The Questionnaire of a language table's rows (items 1..140 with their question texts and
// choices, codes "1".."5"). Throws std::runtime_error when the rows are not items 1..140.
std::string FhirQuestionnaire(const std::vector<QuestionRow>& rows, std::string_view language);

}  // namespace calyxen
