#pragma once
// frmClientInfo: a client's identity and demographics. In add mode it fills a new client at slot
// ClientCount + 1 in memory (the test or the answer sheet saves it later); in edit mode it shows
// CurrentClient and writes a changed record back at once. Every counted change of a field uses
// up one of the client's three edits; a client with no edits left, or whose name was deleted,
// can be looked at but not changed.
#include <array>
#include <optional>

#include "app/calyxen_form.h"
#include "store/client_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace calyxen {

class frmClientInfo : public CalyxenForm {
  Q_OBJECT
 public:
  // The seven fields in their Enter and Tab order; also the keys of TrackFieldEdit.
  enum Field { Name, Age, DateOfBirth, Gender, Race, Education, Marital, kFieldCount };

  frmClientInfo(AppState& state, QWidget* parent = nullptr);

  // The shared flag: editing CurrentClient (true) or adding a client (false).
  bool EditMode() const;
  void SetEditMode(bool editing);

  // Clients(CurrentClient) into the fields, with the edit count and name-deleted flag.
  void RecordToScreen();
  // The fields into Clients(CurrentClient), in memory only.
  void RecordToDB();

  int WorkingEditCount() const { return editCount_; }

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* FieldWidget(Field f) const { return fields_[f]; }
  QComboBox* ComboOf(Field f) const;
  static Combo ComboKind(Field f);
  // The code a combo's text selects; nothing when it selects none (the combo counts as empty).
  std::optional<int> SelectedCode(Field f) const;
  // What a field holds now, as compared with its reference value.
  QString CurrentValue(Field f) const;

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
  // Edit mode: whether accepting would change the stored record.
  bool RecordChanged() const;
  void WriteBack();

  bool editMode_ = false;
  QLineEdit* txtName_;
  QLineEdit* txtAge_;
  QLineEdit* mebDateOfBirth_;
  std::array<QComboBox*, 4> combos_{};
  std::array<QWidget*, kFieldCount> fields_{};
  std::array<QLabel*, kFieldCount> lblInfo_{};

  std::array<QString, kFieldCount> reference_{};
  QString storedEditCount_;
  int editCount_ = 0;
  int nameDeleted_ = 0;
  bool openedLocked_ = false;  // no edits left, or the name deleted, when the form opened
  bool matching_ = false;
};

}  // namespace calyxen
