#pragma once
// frmPresentQA: the on-screen test. The client, alone at the keyboard, reads (and hears) the
// instructions and the 140 items one at a time and answers each with the arrows and Enter; F10
// shows the previous item again. At the end the response string is saved with the client's
// record and the client is counted. Shift+Alt+F10 lets the staff abandon the test: nothing is
// saved. The answers live in memory only until the end.
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calyxen_form.h"
#include "app/navigator.h"
#include "app/services.h"
#include "inventory/presentation.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace calyxen {

class frmPresentQA : public CalyxenForm {
  Q_OBJECT
 public:
  frmPresentQA(AppState& state, const std::string& language, QWidget* parent = nullptr);
  ~frmPresentQA() override;

  // Runs the on-screen test of CurrentClient on the rows of the `language` table. Saved: the
  // client finished and the record is saved and counted. Otherwise (Shift+Alt+F10, answers given
  // up, or a table without items) the new client is blanked and CurrentClient is 1.
  static TestOutcome Run(AppState& state, QWidget* parent, const std::string& language,
                         const std::vector<QuestionRow>& rows);

  // The question table and the sound folder ("English", "Spanish").
  const std::string Language;

  // Takes the language's question rows (read once by the caller) and reads its sound folder.
  // False (the error shown) when the table holds no items.
  bool Load(const std::vector<QuestionRow>& rows);

  const Presentation& Course() const { return *course_; }

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  void EscapePressed() override {}  // the client cannot leave the test
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Spanish() const;
  void Apply(const PresentationStep& step);
  void ShowItem();
  void TestInstructions(int section);
  void CloseInstructions();
  void FocusQuestion();
  void OnQuestionFocused();
  void SetQuestionLook(bool focused);
  void SetChoiceTextBold(int i, bool bold);
  QString ArrowHelp() const;
  void ShowNote(const std::string& english, const std::string& spanish);
  void ShowSectionEndNote();
  void ShowFinalNote();
  void GoBack();
  void Finish();
  void Abandon();
  void PlaySound(const std::optional<std::string>& name);
  void CloseSound();
  void ShowSoundError(const SoundError& error);

  std::unique_ptr<Presentation> course_;
  SoundCatalog sounds_;
  InstructionTexts InstructionText;
  bool AudioEnabled_ = true;
  bool updating_ = false;  // the screen is being changed: focus changes play nothing
  TestOutcome outcome_ = TestOutcome::Abandoned;

  QWidget* questionArea_;
  QGroupBox* instructionsFrame_;
  QPlainTextEdit* instructionsText_;
  QGroupBox* questionFrame_;
  QPlainTextEdit* questionText_;
  QGroupBox* answerFrame_;
  std::array<QLabel*, kMaxChoices> choiceTexts_{};
};

}  // namespace calyxen
