/*
 * Builds a client form of three line edits and four editable combos in a grid, with "Information
 * OK" and "Cancel Input" below. eventFilter takes every key press: Enter or Tab runs CheckField
 * and moves on only when it passes, typed characters are filtered field by field, and combo text
 * is matched to a list code by MatchComboText. Each time a field loses focus, by key or by mouse,
 * an edit is counted in the core's ClientEdit held in edit_, which can lock all fields once its
 * limit is reached. In edit mode Run calls RecordToScreen before exec, so the fields and edit_ are
 * ready before Activated, ShowOpeningNotice and OkHelp read them. "Information OK" checks every
 * field again, then fills the new client in memory or saves a changed record through
 * SaveClientRecord.
 */
#include "screens/frmClientInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/app_state.h"
#include "app/client_save.h"
#include "app/error_boundary.h"
#include "store/client_table.h"
#include "store/cp1252.h"

namespace calyxen {
namespace {

// TrackFieldEdit casts a Field straight to ClientField, so the two enums must line up; this checks
// that their counts match at compile time.
static_assert(frmClientInfo::kFieldCount == kClientFieldCount, "the form's fields are the core's, in its order");

constexpr const char* kTitle = "Calyxen";

struct FieldText {
  const char* name;
  const char* caption;
  const char* help;
  const char* message;  // the field's check failed
};
// Indexed by Field: the captions, object names, help and failure messages are all looked up by a
// field's number, so this order must follow the enum.
const FieldText kFields[frmClientInfo::kFieldCount] = {
    {"txtName", "Client Name:", "Type client's name (up to 25 characters) or N for not available, then press Enter.",
     "Enter client's name. Press Enter to continue."},
    {"txtAge", "Age:", "Type age in years or N for not available, then press Enter.",
     "Enter age of client in number of years. Press Enter to continue."},
    {"mebDateOfBirth",
     "Date of Birth:", "Type date of birth in the form mm/dd/yyyy or N for not available, then press Enter.",
     "Enter date of birth month, day, year as mm/dd/yyyy or N for Not Available. Press Enter to continue."},
    {"cmbGender", "Sex:", "Use up or down arrow keys to select sex or N/A for not available, then press Enter.",
     "Press down arrow to select sex or N for not available. Press Enter to continue."},
    {"cmbRace", "Ethnicity (Race):",
     "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter.",
     "Press down arrow to select ethnicity. Press Enter to continue."},
    {"cmbEducation",
     "Education:", "Use up or down arrow keys to select education level or N/A for not available, then press Enter.",
     "Press down arrow to select education level. Press Enter to continue."},
    {"cmbMarital", "Marital Status:",
     "Use up or down arrow keys to select marital status or N/A for not available, then press Enter.",
     "Press down arrow key to select marital status. Press Enter to continue."},
};

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The typed character of a key that types one (not Enter, Tab, Backspace or a control key).
QString TypedText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return {};
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  return text;
}

std::string ToStored(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace

frmClientInfo::frmClientInfo(AppState& state, bool EditMode, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmClientInfo"), QStringLiteral("Client Information"), parent),
      editMode_(EditMode) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("frClient"));
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  SetFontSize(frame, 12);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(Twips(200));
  grid->setVerticalSpacing(Twips(140));
  nameField_ = new QLineEdit(frame);
  nameField_->setMaxLength(25);
  nameField_->setMinimumWidth(Twips(4200));
  ageField_ = new QLineEdit(frame);
  // Two characters at most, so a typed age runs from one to two digits.
  ageField_->setMaxLength(2);
  ageField_->setFixedWidth(Twips(800));
  birthDateField_ = new QLineEdit(frame);
  // The first place takes a letter (for "N") or a digit, upper-cased; the rest are digits.
  birthDateField_->setInputMask(QStringLiteral(">N9/99/9999;_"));
  birthDateField_->setFixedWidth(Twips(1900));
  fields_[Name] = nameField_;
  fields_[Age] = ageField_;
  fields_[DateOfBirth] = birthDateField_;
  // Relies on Gender through Marital being the last four, contiguous values: combos_[f - Gender]
  // then runs from 0 to 3.
  for (int f = Gender; f <= Marital; ++f) {
    auto* combo = new QComboBox(frame);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // the typed text is matched by the list's own rules
    combo->setMaxVisibleItems(10);
    for (const std::string& item : ComboItems(ComboKind(static_cast<Field>(f))))
      combo->addItem(QString::fromStdString(item));
    // Index -1 leaves no item chosen, so an untouched combo counts as empty until a choice is
    // made.
    combo->setCurrentIndex(-1);
    combo->setMinimumWidth(Twips(4200));
    // Keys typed into the combo's text and into its open list both reach eventFilter, which tells
    // the two apart.
    combo->lineEdit()->installEventFilter(this);
    combo->view()->installEventFilter(this);
    // Every change of the text tries to match it; matching_ stops this from running again while
    // MatchComboText sets the text itself.
    connect(combo, &QComboBox::editTextChanged, this, [this, f] { MatchComboText(static_cast<Field>(f)); });
    combos_[f - Gender] = combo;
    fields_[f] = combo;
  }
  for (int f = 0; f < kFieldCount; ++f) {
    auto* caption = new QLabel(QString::fromLatin1(kFields[f].caption), frame);
    caption->setObjectName(QStringLiteral("lblInfo%1").arg(f));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    captions_[f] = caption;
    QWidget* field = fields_[f];
    field->setObjectName(QString::fromLatin1(kFields[f].name));
    field->setFocusPolicy(Qt::StrongFocus);
    field->installEventFilter(this);
    grid->addWidget(caption, f, 0);
    grid->addWidget(field, f, 1, Qt::AlignLeft);
    AttachHelp(field, QString::fromLatin1(kFields[f].help), caption);
    auto* tracker = new FocusTracker(field);
    connect(tracker, &FocusTracker::gotFocus, this, [] {
      SelectAllText();
      // A click places the cursor after the focus arrives: select once the click is done.
      if (QApplication::mouseButtons() != Qt::NoButton) QTimer::singleShot(0, [] { SelectAllText(); });
    });
    // A combo is matched first, so unfinished text settles on a code before TrackFieldEdit
    // compares the fields with what was opened.
    connect(tracker, &FocusTracker::lostFocus, this, [this, f] {
      const auto field = static_cast<Field>(f);
      if (field >= Gender) MatchComboText(field);
      TrackFieldEdit(field);
    });
  }

  auto* choicesRow = new QHBoxLayout;
  choicesRow->setSpacing(Twips(360));
  MenuChoice* ok = AddChoice(0, QStringLiteral("Information OK"), OkHelp(), frame);
  MenuChoice* cancel = AddChoice(1, QStringLiteral("Cancel Input"),
                                 QStringLiteral("Cancel information input and return to Main Menu."), frame);
  for (MenuChoice* c : {ok, cancel}) {
    c->setMinimumWidth(Twips(3000));
    choicesRow->addWidget(c);
  }
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(Twips(400), Twips(300), Twips(400), Twips(300));
  column->setSpacing(Twips(360));
  column->addLayout(grid);
  column->addLayout(choicesRow);
  column->setAlignment(choicesRow, Qt::AlignHCenter);

  // Tab order follows the Field enum, then OK, then Cancel, the same order FocusNext uses after a
  // passed check.
  for (int f = 0; f + 1 < kFieldCount; ++f) QWidget::setTabOrder(fields_[f], fields_[f + 1]);
  QWidget::setTabOrder(fields_[Marital], ok->button());
  QWidget::setTabOrder(ok->button(), cancel->button());

  SetMainFrame(frame);
  resize(Twips(10800), Twips(8000));
}

// Null for the three line-edit fields; callers either test for it or pass only combo fields.
QComboBox* frmClientInfo::ComboOf(Field f) const { return f >= Gender ? combos_[f - Gender] : nullptr; }

Combo frmClientInfo::ComboKind(Field f) {
  switch (f) {
    case Gender: return Combo::Gender;
    case Race: return Combo::Race;
    case Education: return Combo::Education;
    // Any field before Gender also lands here as Marital, so only combo fields should be passed.
    default: return Combo::Marital;
  }
}

std::optional<int> frmClientInfo::SelectedCode(Field f) const {
  // Uses ComboOf without a null test, so only Gender, Race, Education or Marital may be passed.
  return MatchCombo(ComboKind(f), ComboOf(f)->currentText().toStdString());
}

ClientFormFields frmClientInfo::CurrentFields() const {
  // Braced in ClientFormFields' member order: name, age, date of birth, then the four codes.
  return {nameField_->text().toStdString(),
          ageField_->text().toStdString(),
          birthDateField_->text().toStdString(),
          SelectedCode(Gender),
          SelectedCode(Race),
          SelectedCode(Education),
          SelectedCode(Marital)};
}

// ---- Opening ---------------------------------------------------------------------------------

void frmClientInfo::RecordToScreen() {
  // Run has already checked CurrentClient against 1..ClientCount before calling this.
  const ClientRecord& record = state_.Table.Clients[static_cast<std::size_t>(state_.Table.CurrentClient)];
  const ClientFormFields shown = FieldsOfRecord(record);
  nameField_->setText(QString::fromStdString(shown.ClientName));
  ageField_->setText(QString::fromStdString(shown.Age));
  birthDateField_->setText(QString::fromStdString(shown.DateOfBirth));
  const std::optional<int> codes[4] = {shown.Gender, shown.Race, shown.Education, shown.MaritalStatus};
  for (int i = 0; i < 4; ++i) {
    // While matching_ is set, setting the index does not run MatchComboText; the rollback restores
    // it at the end of each pass. A missing code gives -1, an empty combo.
    const QScopedValueRollback quiet(matching_, true);
    combos_[i]->setCurrentIndex(codes[i].value_or(-1));
  }
  // Edits are counted against what the fields show now.
  edit_ = ClientEdit(record, CurrentFields());
  // A record that opens locked has every field disabled; only the two choices remain, and OkHelp
  // then gives the locked wording.
  if (edit_.OpenedLocked()) {
    LockFields();
    conventions().SetHelp(edit_.NameDeleted()
                              ? QStringLiteral("Client name has been deleted. Editing is not permitted. Press Enter to "
                                               "continue.")
                              : QStringLiteral("Exceeded limits of editing. Press Enter to continue."));
  }
  // The OK help is set again because OkHelp reads edit_, which the constructor had only in its
  // default state.
  Choice(0)->SetHelpText(OkHelp());
}

void frmClientInfo::Activated() {
  ResetMenuChoices(this, 2);
  // Editing starts on OK, so an unchanged record can be confirmed with Enter; adding starts on the
  // name.
  if (editMode_) {
    ClearInfoLabels(6, this);
    Choice(0)->button()->setFocus(Qt::OtherFocusReason);
  } else {
    nameField_->setFocus(Qt::OtherFocusReason);
  }
  // Delayed by a zero timer, so the notice appears once the form is shown and focused, not in the
  // middle of activation.
  QTimer::singleShot(0, this, [this] { ShowOpeningNotice(); });
}

void frmClientInfo::ShowOpeningNotice() {
  if (edit_.NameDeleted()) {
    state_.messages.Show(
        "Name Deleted",
        JoinLines({"This client's name has been deleted.", "Editing this information is no longer permitted."}),
        MsgIcon::Information, MsgButtons::Ok);
  } else if (edit_.OpenedLocked()) {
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
  // Finds the field that owns the watched widget; a widget that belongs to no field falls through
  // to the base filter below.
  for (int i = 0; i < kFieldCount; ++i) {
    const auto f = static_cast<Field>(i);
    QComboBox* combo = ComboOf(f);
    const bool inField = watched == fields_[f] || (combo && watched == combo->lineEdit());
    const bool inList = combo && watched == combo->view();
    if (!inField && !inList) continue;
    if (inList) {
      // Typing goes on into the combo's text while its list is open.
      const QString typed = TypedText(key);
      // Keys that type nothing, such as the arrows and Enter, return false and go on to the list
      // itself.
      return !typed.isEmpty() && HandleComboChar(f, typed);
    }
    // Shift+Tab is not taken here, so moving backwards leaves a field unchecked. Enter or Tab is
    // consumed even when the check fails, which keeps the focus in place.
    if ((IsEnter(key->key()) || key->key() == Qt::Key_Tab) && !(key->modifiers() & Qt::ShiftModifier)) {
      if (CheckField(f)) FocusNext(f);
      return true;
    }
    const QString typed = TypedText(key);
    // Backspace, Delete and cursor keys reach the field unchanged.
    if (typed.isEmpty()) return false;
    if (f == DateOfBirth) {
      const QChar c = typed.at(0);
      // "N" counts only at the first place or when a selection starts there; an "n" typed further
      // in falls to the rule below, which lets it through.
      if ((c == QLatin1Char('N') || c == QLatin1Char('n')) &&
          (birthDateField_->cursorPosition() == 0 ||
           (birthDateField_->hasSelectedText() && birthDateField_->selectionStart() == 0))) {
        // "N" is the whole answer: no date digits stay behind it.
        birthDateField_->setText(QStringLiteral("N"));
        birthDateField_->setCursorPosition(1);
        return true;
      }
      // Digits, "N" and "/" go to the input mask, which places them; any other character beeps and
      // is dropped.
      if (c.isDigit() || c == QLatin1Char('N') || c == QLatin1Char('n') || c == QLatin1Char('/')) return false;
      state_.messages.Beep();
      return true;
    }
    // Every typed key in a combo is consumed, whether it is taken or refused.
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

// Builds the text the edit would hold after the key (the selection replaced, or the key inserted
// at the cursor) and asks the core whether that kind of list takes it. For example, "M" typed into
// an empty Gender text gives after = "M".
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
  // A key whose UTF-8 form is more than one byte is always refused. A refusal clears the whole
  // text, not only the last key.
  if (bytes.size() != 1 || !ComboTakesTyped(ComboKind(f), after.toStdString(), bytes[0])) {
    combo->setEditText(QString());
    state_.messages.Beep();
    return true;
  }
  // The event was consumed, so the key is applied here, and the text change then runs
  // MatchComboText.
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
    // The index and text are set only when they differ; under matching_ the text change does not
    // run this method again.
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
  // The failure message is the field's own entry in kFields.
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
      if (!nameField_->text().trimmed().isEmpty()) return true;
      break;
    case Age: {
      // On success the age field takes the core's returned value, not the typed text; on failure
      // it is emptied.
      const AgeCheck age = CheckAge(ageField_->text().toStdString());
      if (age.ok) {
        ageField_->setText(QString::fromStdString(age.value));
        return true;
      }
      ageField_->clear();
      break;
    }
    case DateOfBirth: {
      const std::string text = birthDateField_->text().trimmed().toUpper().toStdString();
      // Passes for an entry the core stores as "N", or for a date that GoodDate accepts against
      // the current year from state_.clock.
      if (DateOfBirthToStore(text) == "N" || GoodDate(text, static_cast<int>(state_.clock.Today().year()))) return true;
      break;
    }
    default:
      if (const auto code = SelectedCode(f)) {
        // The combo is set to the exact item for the code, with matching_ keeping MatchComboText
        // out while it changes.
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
  // After Marital the focus goes to "Information OK".
  if (f + 1 < kFieldCount) {
    fields_[f + 1]->setFocus(Qt::TabFocusReason);
  } else {
    Choice(0)->button()->setFocus(Qt::TabFocusReason);
  }
}

// ---- Edit counting -----------------------------------------------------------------------------

void frmClientInfo::TrackFieldEdit(Field f) {
  // edit_ compares the current fields with what it last saw; Nothing means no counted edit, so
  // neither help nor locks change.
  const EditCounted counted = edit_.FieldLeft(static_cast<ClientField>(f), CurrentFields());
  if (counted == EditCounted::Nothing) return;
  // The enabled test keeps the limit message to the first time it is reached; later counts on
  // locked fields do not show it again.
  if (counted == EditCounted::LimitReached && fields_[f]->isEnabled()) {
    ShowEditLimit();
    LockFields();
    Choice(0)->button()->setFocus(Qt::OtherFocusReason);
  }
  // The OK help changes as edits run out; the help line is updated as well when OK already has the
  // focus.
  Choice(0)->SetHelpText(OkHelp());
  if (Choice(0)->button()->hasFocus()) conventions().SetHelp(OkHelp());
}

void frmClientInfo::ShowEditLimit() {
  state_.messages.Show("Edit Limit Reached",
                       JoinLines({"This client's information has been edited",
                                  "3 times already. Further editing of this", "information is no longer permitted."}),
                       MsgIcon::Information, MsgButtons::Ok);
}

void frmClientInfo::LockFields() {
  // Only the seven fields are disabled; both choices stay usable.
  for (QWidget* field : fields_) field->setEnabled(false);
}

// A deleted name is tested before the edits left, so its wording wins even when edits remain.
QString frmClientInfo::OkHelp() const {
  if (edit_.NameDeleted())
    return QStringLiteral("Client name has been deleted. Editing is not permitted. Press Enter to continue.");
  if (edit_.EditsLeft())
    return QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
  return QStringLiteral("No further editing permitted. Press Enter to save and continue.");
}

// ---- The two choices ---------------------------------------------------------------------------

void frmClientInfo::cmdMenuChoice_Click(int index) {
  if (index == 0) {
    InformationOk();
    return;
  }
  // Any choice other than 0 is "Cancel Input".
  outcome_ = ClientInfoOutcome::Cancelled;
  reject();
}

void frmClientInfo::InformationOk() {
  // Fields locked since the opening hold the stored record, which is not written again. Fields
  // locked by the third edit hold what would be stored, and are checked like open ones.
  if (!edit_.OpenedLocked()) {
    if (nameField_->text().trimmed().isEmpty()) return FailField(Name);
    // The whole age is checked here too: a field left with the mouse was never checked.
    const AgeCheck age = CheckAge(ageField_->text().toStdString());
    if (!age.ok) {
      ageField_->clear();
      return FailField(Age);
    }
    ageField_->setText(QString::fromStdString(age.value));
    // CheckField calls FailField itself on failure, so this only stops.
    if (!CheckField(DateOfBirth)) return;
    for (Field f : {Gender, Race, Education, Marital})
      if (!SelectedCode(f)) return FailField(f);
  }
  if (!editMode_) {
    // Adding prepares the new client under Guard; a failure closes the form as Cancelled without
    // writing the fields.
    if (!Guard(state_, [this] { BeginNewClient(state_.Table, state_.clock.Today()); })) {
      outcome_ = ClientInfoOutcome::Cancelled;
      reject();
      return;
    }
    // Writes into whichever slot CurrentClient names once BeginNewClient has run, in memory only.
    RecordToDB();
    outcome_ = ClientInfoOutcome::Accepted;
    accept();
    return;
  }
  // Accepted is set first and only lowered by a failed save; the form closes as accepted either
  // way.
  outcome_ = ClientInfoOutcome::Accepted;
  const ClientFormFields fields = CurrentFields();
  // When WritesBack finds no change to write, nothing is saved and the form still closes as
  // Accepted.
  if (edit_.WritesBack(fields)) {
    const int slot = state_.Table.CurrentClient;
    const ClientRecord edited = edit_.Record(state_.Table.Clients[static_cast<std::size_t>(slot)], fields);
    switch (SaveClientRecord(state_, {.slot = slot, .record = edited})) {
      case SaveOutcome::Saved: break;
      case SaveOutcome::NotSaved: outcome_ = ClientInfoOutcome::NotSaved; break;
      case SaveOutcome::DataDiskGone: outcome_ = ClientInfoOutcome::DataDiskGone; break;
    }
  }
  accept();
}

void frmClientInfo::RecordToDB() {
  ClientRecord& record = state_.Table.Clients[static_cast<std::size_t>(state_.Table.CurrentClient)];
  // edit_.Record merges the current fields onto the stored record, which is replaced in
  // state_.Table.
  record = edit_.Record(record, CurrentFields());
}

// ---- Opening the form --------------------------------------------------------------------------

ClientInfoOutcome frmClientInfo::Run(AppState& state, QWidget* parent, bool EditMode) {
  // An edit request for a CurrentClient outside 1..ClientCount returns Cancelled without opening
  // the form.
  if (EditMode && !InRange(state.Table.CurrentClient, 1, state.Table.ClientCount)) return ClientInfoOutcome::Cancelled;
  frmClientInfo form(state, EditMode, parent);
  if (EditMode) form.RecordToScreen();
  form.exec();
  // Closing by Esc leaves outcome_ at its initial Cancelled, since only the choice handlers change
  // it.
  return form.outcome_;
}

}  // namespace calyxen
