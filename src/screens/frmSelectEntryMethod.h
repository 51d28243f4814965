#pragma once
// frmSelectEntryMethod: how a new client's answers are collected. "Administer Test to Client"
// takes the client's details, the language and then the on-screen test, and afterwards keeps the
// screen until staff type the access code; "Enter Test Data from Answer Sheet" takes the details
// and then the answers keyed from the paper sheet.
#include <string>
#include <vector>

#include "app/calyxen_form.h"
#include "app/navigator.h"
#include "inventory/questions.h"

class QStackedWidget;

namespace calyxen {

class frmSelectEntryMethod : public CalyxenForm {
  Q_OBJECT
 public:
  frmSelectEntryMethod(AppState& state, QWidget* parent = nullptr);

  static EntryOutcome Run(AppState& state, QWidget* parent);

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;

 private:
  void AdministerTest();
  void EnterFromAnswerSheet();
  // The languages the question database offers, read once for the whole road; false (after
  // telling staff why) when it offers none or cannot be read, so the test cannot be given.
  bool ReadLanguages(std::vector<std::string>& languages);
  // The rows of the chosen language's table, when the table can carry the whole test;
  // otherwise false, after telling staff why.
  bool ReadTestTable(const std::string& language, std::vector<QuestionRow>& rows);
  // The new client does not go on: its slot is blanked in memory.
  void DropNewClient();

  QStackedWidget* area_;
  QWidget* methodFrame_;
  QWidget* blankFrame_;
  EntryOutcome outcome_ = EntryOutcome::NoClientAdded;
};

// The shape-lit twins of ResetMenuChoices and SelectMenuChoice: shapes 0..n blue and their
// captions normal; then shape k light blue and its caption bold.
void ClearShpButtonColor(QWidget* form, int n);
void SetShpButtonColor(QWidget* form, int n, int k);

}  // namespace calyxen
