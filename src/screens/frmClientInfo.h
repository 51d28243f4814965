#pragma once
// frmClientInfo: a client's identity and demographics. In add mode it fills a new client at slot
// ClientCount + 1 in memory (the test or the answer sheet saves it later); in edit mode it shows
// CurrentClient and writes a changed record back at once. The rules of editing (three edits, a
// deleted name) are the core's ClientEdit; the form shows the fields and handles the keys.
#include <array>
#include <optional>

#include "app/calyxen_form.h"
#include "app/navigator.h"
#include "store/client_edit.h"
#include "store/client_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace calyxen {

class frmClientInfo : public CalyxenForm {
  Q_OBJECT
 public:
  // The seven fields in their Enter and Tab order, as the core's ClientField.
  enum Field { Name, Age, DateOfBirth, Gender, Race, Education, Marital, kFieldCount };

  // `EditMode`: editing CurrentClient (true) or adding a client (false).
  frmClientInfo(AppState& state, bool EditMode, QWidget* parent = nullptr);

  // Opens the form for CurrentClient when `EditMode`, for a new client otherwise.
  static ClientInfoOutcome Run(AppState& state, QWidget* parent, bool EditMode);

  // Clients(CurrentClient) into the fields, with its edit count and name-deleted flag.
  void RecordToScreen();
  // The fields into Clients(CurrentClient), in memory only.
  void RecordToDB();

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* ComboOf(Field f) const;
  static Combo ComboKind(Field f);
  // The code a combo's text selects; nothing when it selects none (the combo counts as empty).
  std::optional<int> SelectedCode(Field f) const;
  // What the seven fields hold now.
  ClientFormFields CurrentFields() const;

  // The check of Enter and Tab: true when the field may be left. A failure beeps, shows the
  // field's message and keeps the focus there.
  bool CheckField(Field f);
  void FailField(Field f);
  void FocusNext(Field f);
  bool HandleComboChar(Field f, const QString& typed);
  void MatchComboText(Field f);

  void TrackFieldEdit(Field f);
  void ShowEditLimit();
  void LockFields();
  QString OkHelp() const;
  void ShowOpeningNotice();

  void InformationOk();

  const bool editMode_;
  ClientEdit edit_;
  ClientInfoOutcome outcome_ = ClientInfoOutcome::Cancelled;
  QLineEdit* nameField_;
  QLineEdit* ageField_;
  QLineEdit* birthDateField_;
  std::array<QComboBox*, 4> combos_{};
  std::array<QWidget*, kFieldCount> fields_{};
  std::array<QLabel*, kFieldCount> captions_{};
  bool matching_ = false;
};

}  // namespace calyxen
