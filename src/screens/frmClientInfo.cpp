#include "screens/frmClientInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/app_state.h"
#include "app/child_screens.h"
#include "app/error_boundary.h"
#include "store/client_table.h"
#include "store/cp1252.h"

namespace calyxen {
namespace {

constexpr const char* kTitle = "Calyxen";

struct FieldText {
  const char* name;
  const char* caption;
  const char* help;
  const char* message;  // the field's check failed
};
const FieldText kFields[frmClientInfo::kFieldCount] = {
    {"txtName", "Client Name:", "Type client's name (up to 25 characters) or N for not available, then press Enter.",
     "Enter client's name. Press Enter to continue."},
    {"txtAge", "Age:", "Type age in years or N for not available, then press Enter.",
     "Enter age of client in number of years. Press Enter to continue."},
    {"mebDateOfBirth", "Date of Birth:",
     "Type date of birth in the form mm/dd/yyyy or N for not available, then press Enter.",
     "Enter date of birth month, day, year as mm/dd/yyyy or N for Not Available. Press Enter to continue."},
    {"cmbGender", "Sex:", "Use up or down arrow keys to select sex or N/A for not available, then press Enter.",
     "Press down arrow to select sex or N for not available. Press Enter to continue."},
    {"cmbRace", "Ethnicity (Race):",
     "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter.",
     "Press down arrow to select ethnicity. Press Enter to continue."},
    {"cmbEducation", "Education:",
     "Use up or down arrow keys to select education level or N/A for not available, then press Enter.",
     "Press down arrow to select education level. Press Enter to continue."},
    {"cmbMarital", "Marital Status:",
     "Use up or down arrow keys to select marital status or N/A for not available, then press Enter.",
     "Press down arrow key to select marital status. Press Enter to continue."},
};

constexpr int kEditLimit = 3;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The typed character of a key that types one (not Enter, Tab, Backspace or a control key).
QString TypedText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return {};
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  return text;
}

QString FromStored(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
std::string ToStored(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace

frmClientInfo::frmClientInfo(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmClientInfo"), QStringLiteral("Client Information"), parent) {
  auto* frClient = new QFrame(this);
  frClient->setObjectName(QStringLiteral("frClient"));
  frClient->setFrameStyle(QFrame::Box | QFrame::Plain);
  QFont font = frClient->font();
  font.setPointSize(12);
  frClient->setFont(font);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(Twips(200));
  grid->setVerticalSpacing(Twips(140));
  txtName_ = new QLineEdit(frClient);
  txtName_->setMaxLength(25);
  txtName_->setMinimumWidth(Twips(4200));
  txtAge_ = new QLineEdit(frClient);
  txtAge_->setMaxLength(2);
  txtAge_->setFixedWidth(Twips(800));
  mebDateOfBirth_ = new QLineEdit(frClient);
  // The first place takes a letter (for "N") or a digit, upper-cased; the rest are digits.
  mebDateOfBirth_->setInputMask(QStringLiteral(">N9/99/9999;_"));
  mebDateOfBirth_->setFixedWidth(Twips(1900));
  fields_[Name] = txtName_;
  fields_[Age] = txtAge_;
  fields_[DateOfBirth] = mebDateOfBirth_;
  for (int f = Gender; f <= Marital; ++f) {
    auto* combo = new QComboBox(frClient);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // the typed text is matched by the list's own rules
    combo->setMaxVisibleItems(10);
    for (const std::string& item : ComboItems(ComboKind(static_cast<Field>(f))))
      combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(-1);
    combo->setMinimumWidth(Twips(4200));
    combo->lineEdit()->installEventFilter(this);
    combo->view()->installEventFilter(this);
    connect(combo, &QComboBox::editTextChanged, this, [this, f] { MatchComboText(static_cast<Field>(f)); });
    combos_[f - Gender] = combo;
    fields_[f] = combo;
  }
  for (int f = 0; f < kFieldCount; ++f) {
    auto* label = new QLabel(QString::fromLatin1(kFields[f].caption), frClient);
    label->setObjectName(QStringLiteral("lblInfo%1").arg(f));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblInfo_[f] = label;
    QWidget* field = fields_[f];
    field->setObjectName(QString::fromLatin1(kFields[f].name));
    field->setFocusPolicy(Qt::StrongFocus);
    field->installEventFilter(this);
    grid->addWidget(label, f, 0);
    grid->addWidget(field, f, 1, Qt::AlignLeft);
    AttachHelp(field, QString::fromLatin1(kFields[f].help), label);
    auto* tracker = new FocusTracker(field);
    connect(tracker, &FocusTracker::gotFocus, this, [] {
      SelectAllText();
      // A click places the cursor after the focus arrives: select once the click is done.
      if (QApplication::mouseButtons() != Qt::NoButton) QTimer::singleShot(0, [] { SelectAllText(); });
    });
    connect(tracker, &FocusTracker::lostFocus, this, [this, f] {
      const auto field = static_cast<Field>(f);
      if (field >= Gender) MatchComboText(field);
      TrackFieldEdit(field);
    });
  }

  auto* choicesRow = new QHBoxLayout;
  choicesRow->setSpacing(Twips(360));
  MenuChoice* ok = AddChoice(0, QStringLiteral("Information OK"), OkHelp(), frClient);
  MenuChoice* cancel =
      AddChoice(1, QStringLiteral("Cancel Input"), QStringLiteral("Cancel information input and return to Main Menu."),
                frClient);
  for (MenuChoice* c : {ok, cancel}) {
    c->setMinimumWidth(Twips(3000));
    choicesRow->addWidget(c);
  }
  auto* column = new QVBoxLayout(frClient);
  column->setContentsMargins(Twips(400), Twips(300), Twips(400), Twips(300));
  column->setSpacing(Twips(360));
  column->addLayout(grid);
  column->addLayout(choicesRow);
  column->setAlignment(choicesRow, Qt::AlignHCenter);

  for (int f = 0; f + 1 < kFieldCount; ++f) QWidget::setTabOrder(fields_[f], fields_[f + 1]);
  QWidget::setTabOrder(fields_[Marital], ok->button());
  QWidget::setTabOrder(ok->button(), cancel->button());

  SetMainFrame(frClient);
  resize(Twips(10800), Twips(8000));
}

bool frmClientInfo::EditMode() const { return state_.EditMode; }

void frmClientInfo::SetEditMode(bool editing) {
  state_.EditMode = editing;
  editMode_ = editing;
  // Each opening starts from no reference values and no stored edit count.
  reference_ = {};
  storedEditCount_.clear();
  if (!editing) {
    editCount_ = 0;
    nameDeleted_ = 0;
  }
}

QComboBox* frmClientInfo::ComboOf(Field f) const { return f >= Gender ? combos_[f - Gender] : nullptr; }

Combo frmClientInfo::ComboKind(Field f) {
  switch (f) {
    case Gender: return Combo::Gender;
    case Race: return Combo::Race;
    case Education: return Combo::Education;
    default: return Combo::Marital;
  }
}

std::optional<int> frmClientInfo::SelectedCode(Field f) const {
  return MatchCombo(ComboKind(f), ComboOf(f)->currentText().toStdString());
}

QString frmClientInfo::CurrentValue(Field f) const {
  if (f < Gender) return static_cast<QLineEdit*>(fields_[f])->text();
  const auto code = SelectedCode(f);
  return code ? QString::number(*code) : QString();
}

// ---- Opening ---------------------------------------------------------------------------------

void frmClientInfo::RecordToScreen() {
  const ClientRecord& r = state_.Clients[static_cast<std::size_t>(state_.CurrentClient)];
  txtName_->setText(FromStored(r.ClientName.Trimmed()));
  txtAge_->setText(FromStored(r.Age.Trimmed()));
  const std::string dob = r.DateOfBirth.Trimmed();
  mebDateOfBirth_->setText(!dob.empty() && dob[0] == 'N' ? QStringLiteral("N") : FromStored(dob));
  const char codes[4] = {r.Gender[0], r.Race[0], r.Education[0], r.MaritalStatus[0]};
  for (int i = 0; i < 4; ++i) {
    QComboBox* combo = combos_[i];
    const int code = codes[i] >= '0' && codes[i] <= '9' ? codes[i] - '0' : -1;
    matching_ = true;
    combo->setCurrentIndex(code < combo->count() ? code : -1);
    matching_ = false;
  }
  nameDeleted_ = r.NameDeleted[0] == '1' ? 1 : 0;
  editCount_ = r.EditCount[0] >= '0' && r.EditCount[0] <= '9' ? r.EditCount[0] - '0' : 0;
  openedLocked_ = nameDeleted_ == 1 || editCount_ >= kEditLimit;
  if (openedLocked_) {
    LockFields();
    conventions().SetHelp(nameDeleted_ == 1
                              ? QStringLiteral("Client name has been deleted. Editing is not permitted. Press Enter to "
                                               "continue.")
                              : QStringLiteral("Exceeded limits of editing. Press Enter to continue."));
  }
  for (int f = 0; f < kFieldCount; ++f) reference_[f] = CurrentValue(static_cast<Field>(f));
  storedEditCount_ = FromStored(r.EditCount.Trimmed());
  Choice(0)->SetHelpText(OkHelp());
}

void frmClientInfo::Activated() {
  ResetMenuChoices(this, 2);
  if (editMode_) {
    ClearInfoLabels(6, this);
    Choice(0)->button()->setFocus(Qt::OtherFocusReason);
  } else {
    txtName_->setFocus(Qt::OtherFocusReason);
  }
  QTimer::singleShot(0, this, [this] { ShowOpeningNotice(); });
}

void frmClientInfo::ShowOpeningNotice() {
  if (nameDeleted_ == 1) {
    state_.messages.Show("Name Deleted",
                         JoinLines({"This client's name has been deleted.",
                                    "Editing this information is no longer permitted."}),
                         MsgIcon::Information, MsgButtons::Ok);
  } else if (editCount_ >= kEditLimit) {
    state_.messages.Show("Edit Limit Reached",
                         JoinLines({"This client's information has been changed 3 times.",
                                    "No further editing is permitted. Press Enter to continue."}),
                         MsgIcon::Information, MsgButtons::Ok);
  }
}

// ---- Keys --------------------------------------------------------------------------------------

bool frmClientInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return CalyxenForm::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  for (int i = 0; i < kFieldCount; ++i) {
    const auto f = static_cast<Field>(i);
    QComboBox* combo = ComboOf(f);
    const bool inField = watched == fields_[f] || (combo && watched == combo->lineEdit());
    const bool inList = combo && watched == combo->view();
    if (!inField && !inList) continue;
    if (inList) {
      // Typing goes on into the combo's text while its list is open.
      const QString typed = TypedText(key);
      return !typed.isEmpty() && HandleComboChar(f, typed);
    }
    if ((IsEnter(key->key()) || key->key() == Qt::Key_Tab) && !(key->modifiers() & Qt::ShiftModifier)) {
      if (CheckField(f)) FocusNext(f);
      return true;
    }
    const QString typed = TypedText(key);
    if (typed.isEmpty()) return false;
    if (f == DateOfBirth) {
      const QChar c = typed.at(0);
      if ((c == QLatin1Char('N') || c == QLatin1Char('n')) &&
          (mebDateOfBirth_->cursorPosition() == 0 ||
           (mebDateOfBirth_->hasSelectedText() && mebDateOfBirth_->selectionStart() == 0))) {
        // "N" is the whole answer: no date digits stay behind it.
        mebDateOfBirth_->setText(QStringLiteral("N"));
        mebDateOfBirth_->setCursorPosition(1);
        return true;
      }
      if (c.isDigit() || c == QLatin1Char('N') || c == QLatin1Char('n') || c == QLatin1Char('/')) return false;
      state_.messages.Beep();
      return true;
    }
    if (combo) return HandleComboChar(f, typed);
    if (f == Name && typed != QStringLiteral("?") && ToStored(typed) == "?") {
      // The data file keeps one Windows-1252 byte a character: a name it cannot hold is refused
      // at the key rather than stored with a "?".
      state_.messages.Beep();
      return true;
    }
    return false;
  }
  return CalyxenForm::eventFilter(watched, event);
}

bool frmClientInfo::HandleComboChar(Field f, const QString& typed) {
  QComboBox* combo = ComboOf(f);
  QLineEdit* edit = combo->lineEdit();
  QString after = edit->text();
  if (edit->hasSelectedText()) {
    after.replace(edit->selectionStart(), edit->selectedText().size(), typed);
  } else {
    after.insert(edit->cursorPosition(), typed);
  }
  const std::string bytes = typed.toStdString();
  if (bytes.size() != 1 || !ComboTakesTyped(ComboKind(f), after.toStdString(), bytes[0])) {
    combo->setEditText(QString());
    state_.messages.Beep();
    return true;
  }
  edit->insert(typed);
  return true;
}

void frmClientInfo::MatchComboText(Field f) {
  if (matching_) return;
  QComboBox* combo = ComboOf(f);
  const QString text = combo->currentText();
  const auto code = MatchCombo(ComboKind(f), text.toStdString());
  if (code) {
    matching_ = true;
    if (combo->view()->isVisible()) combo->hidePopup();
    if (combo->currentIndex() != *code || text != combo->itemText(*code)) {
      combo->setCurrentIndex(*code);
      combo->setEditText(combo->itemText(*code));
    }
    // The next key typed replaces the choice rather than adding to it.
    if (combo->hasFocus()) combo->lineEdit()->selectAll();
    matching_ = false;
  } else if (!text.isEmpty() && combo->hasFocus() && !combo->view()->isVisible()) {
    // The choice is finished in the open list, with the arrow keys and Enter, starting from the
    // first item the text begins.
    combo->showPopup();
    for (int i = 0; i < combo->count(); ++i)
      if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
        combo->view()->setCurrentIndex(combo->model()->index(i, 0));
        break;
      }
  }
}

// ---- Field checks ------------------------------------------------------------------------------

void frmClientInfo::FailField(Field f) {
  state_.messages.Beep();
  state_.messages.Show(kTitle, kFields[f].message, MsgIcon::Critical, MsgButtons::Ok);
  // A field locked by the edit limit cannot be put right: only "Cancel Input" is left.
  if (!fields_[f]->isEnabled()) return;
  if (!fields_[f]->hasFocus()) fields_[f]->setFocus(Qt::OtherFocusReason);
  // What was refused is selected, so typing again replaces it.
  if (QComboBox* combo = ComboOf(f)) {
    combo->lineEdit()->selectAll();
  } else {
    static_cast<QLineEdit*>(fields_[f])->selectAll();
  }
}

bool frmClientInfo::CheckField(Field f) {
  switch (f) {
    case Name:
      if (!txtName_->text().trimmed().isEmpty()) return true;
      break;
    case Age: {
      const AgeCheck age = CheckAge(txtAge_->text().toStdString());
      if (age.ok) {
        txtAge_->setText(QString::fromStdString(age.value));
        return true;
      }
      txtAge_->clear();
      break;
    }
    case DateOfBirth: {
      const std::string text = mebDateOfBirth_->text().trimmed().toUpper().toStdString();
      if (DateOfBirthToStore(text) == "N" ||
          GoodDate(text, static_cast<int>(state_.clock.Today().year())))
        return true;
      break;
    }
    default:
      if (const auto code = SelectedCode(f)) {
        matching_ = true;
        ComboOf(f)->setCurrentIndex(*code);
        matching_ = false;
        return true;
      }
      break;
  }
  FailField(f);
  return false;
}

void frmClientInfo::FocusNext(Field f) {
  if (f + 1 < kFieldCount) {
    fields_[f + 1]->setFocus(Qt::TabFocusReason);
  } else {
    Choice(0)->button()->setFocus(Qt::TabFocusReason);
  }
}

// ---- Edit counting -----------------------------------------------------------------------------

void frmClientInfo::TrackFieldEdit(Field f) {
  if (!editMode_) return;
  const QString value = CurrentValue(f);
  if (value == reference_[f]) return;
  ++editCount_;
  if (editCount_ < kEditLimit) {
    reference_[f] = value;
  } else {
    editCount_ = kEditLimit;
    if (fields_[f]->isEnabled()) {
      ShowEditLimit();
      LockFields();
      Choice(0)->button()->setFocus(Qt::OtherFocusReason);
    }
  }
  Choice(0)->SetHelpText(OkHelp());
  if (Choice(0)->button()->hasFocus()) conventions().SetHelp(OkHelp());
}

void frmClientInfo::ShowEditLimit() {
  state_.messages.Show("Edit Limit Reached",
                       JoinLines({"This client's information has been edited", "3 times already. Further editing of this",
                                  "information is no longer permitted."}),
                       MsgIcon::Information, MsgButtons::Ok);
}

void frmClientInfo::LockFields() {
  for (QWidget* field : fields_) field->setEnabled(false);
}

QString frmClientInfo::OkHelp() const {
  if (nameDeleted_ == 1)
    return QStringLiteral("Client name has been deleted. Editing is not permitted. Press Enter to continue.");
  if (editCount_ < kEditLimit)
    return QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
  return QStringLiteral("No further editing permitted. Press Enter to save and continue.");
}

// ---- The two choices ---------------------------------------------------------------------------

void frmClientInfo::cmdMenuChoice_Click(int index) {
  if (index == 0) {
    InformationOk();
    return;
  }
  state_.ProceedFlag = false;
  reject();
}

void frmClientInfo::InformationOk() {
  // Fields locked since the opening hold the stored record, which is not written again. Fields
  // locked by the third edit hold what would be stored, and are checked like open ones.
  if (!openedLocked_) {
    if (txtName_->text().trimmed().isEmpty()) return FailField(Name);
    // The whole age is checked here too: a field left with the mouse was never checked.
    const AgeCheck age = CheckAge(txtAge_->text().toStdString());
    if (!age.ok) {
      txtAge_->clear();
      return FailField(Age);
    }
    txtAge_->setText(QString::fromStdString(age.value));
    if (!CheckField(DateOfBirth)) return;
    for (Field f : {Gender, Race, Education, Marital})
      if (!SelectedCode(f)) return FailField(f);
  }
  state_.ProceedFlag = true;
  if (editMode_) {
    if (RecordChanged() && storedEditCount_.toInt() < kEditLimit) WriteBack();
  } else {
    const bool begun = Guard(state_, [this] { BeginNewClient(state_.Table, state_.clock.Today()); });
    if (!begun) {
      state_.ProceedFlag = false;
      reject();
      return;
    }
    RecordToDB();
  }
  accept();
}

void frmClientInfo::RecordToDB() {
  ClientRecord& r = state_.Clients[static_cast<std::size_t>(state_.CurrentClient)];
  r.ClientName = ToStored(txtName_->text());
  r.Age = ToStored(txtAge_->text());
  r.DateOfBirth = DateOfBirthToStore(ToStored(mebDateOfBirth_->text().toUpper()));
  FixedText<1>* codes[4] = {&r.Gender, &r.Race, &r.Education, &r.MaritalStatus};
  for (int i = 0; i < 4; ++i) {
    const auto code = SelectedCode(static_cast<Field>(Gender + i));
    *codes[i] = std::string(1, static_cast<char>('0' + code.value_or(0)));
  }
  r.NameDeleted = std::string(1, static_cast<char>('0' + nameDeleted_));
  r.EditCount = std::string(1, static_cast<char>('0' + editCount_));
}

bool frmClientInfo::RecordChanged() const {
  const ClientRecord& r = state_.Clients[static_cast<std::size_t>(state_.CurrentClient)];
  if (r.ClientName.Trimmed() != ToStored(txtName_->text().trimmed())) return true;
  if (r.Age.Trimmed() != ToStored(txtAge_->text().trimmed())) return true;
  if (r.DateOfBirth != FixedText<10>(DateOfBirthToStore(ToStored(mebDateOfBirth_->text().toUpper())))) return true;
  const char stored[4] = {r.Gender[0], r.Race[0], r.Education[0], r.MaritalStatus[0]};
  for (int i = 0; i < 4; ++i)
    if (CurrentValue(static_cast<Field>(Gender + i)) != QString(QChar::fromLatin1(stored[i]))) return true;
  return false;
}

void frmClientInfo::WriteBack() {
  const std::size_t slot = static_cast<std::size_t>(state_.CurrentClient);
  const ClientRecord before = state_.Clients[slot];
  // A data disk swapped while the form was open must not get this client's record: the record
  // goes to the disk the table was read from, or nowhere.
  if (!DataDiskStillThere(state_)) {
    state_.ProceedFlag = false;
    state_.ProgramMustEnd = true;
    return;
  }
  RecordToDB();
  if (!SaveClientStep(state_, state_.CurrentClient)) {
    // Not on the disk: the table keeps what the disk holds, so the list shows no change.
    state_.Clients[slot] = before;
    state_.ProceedFlag = false;
  }
}

// ---- Opening the form --------------------------------------------------------------------------

bool ShowClientInfo(AppState& state, QWidget* parent) {
  if (state.standIns.ClientInfo) return state.standIns.ClientInfo(state, parent);
  state.ProceedFlag = false;
  if (state.EditMode && !InRange(state.CurrentClient, 1, state.ClientCount)) return false;
  frmClientInfo form(state, parent);
  form.SetEditMode(state.EditMode);
  if (state.EditMode) form.RecordToScreen();
  form.exec();
  return state.ProceedFlag;
}

}  // namespace calyxen
