/*
 * Runs the on-screen test: the instructions frame and the question-and-choices area share one grid
 * cell, and showing, hiding or raising them decides which one the client sees. Choices, Enter or
 * Tab on the instructions, and F10 are passed to the Presentation (course_), which returns a
 * PresentationStep; Apply then carries out that step on the widgets. An application-wide event
 * filter handles keys and clicks on the choice texts. Focus handlers play the question and choice
 * sounds except while updating_ is set. At the end, Finish saves the responses through
 * SaveClientRecord; a failed save or Shift+Alt+F10 gives up the new client and rejects the dialog.
 */
#include "screens/frmPresentQA.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/client_save.h"
#include "app/error_boundary.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

// QString::fromStdString reads the bytes as UTF-8, so the Spanish accents in item texts come
// through.
QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kNoteTitle = "Presentation Note";
const char* const kNoteTitleEs = "Nota de Presentación";

// The text takes keyboard focus and can be scrolled, but it cannot be edited, selected with the
// mouse, or given a context menu. With setTabChangesFocus, a Tab key that gets past the event
// filter moves the focus instead of being typed.
QPlainTextEdit* ReadOnlyText(const char* name, int pointSize, QWidget* parent) {
  auto* text = new QPlainTextEdit(parent);
  text->setObjectName(QString::fromLatin1(name));
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
  text->setFocusPolicy(Qt::StrongFocus);
  text->setTabChangesFocus(true);
  text->setContextMenuPolicy(Qt::NoContextMenu);
  SetFontSize(text, pointSize, false);  // only the frame's caption is bold
  return text;
}

// Sets the group box's font to bold 11 pt; ReadOnlyText then gives each child text its own
// non-bold size.
QGroupBox* Frame(const char* name, const QString& caption, QWidget* parent) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(QString::fromLatin1(name));
  SetFontSize(frame, 11, true);
  return frame;
}

}  // namespace

frmPresentQA::frmPresentQA(AppState& state, const std::string& language, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmPresentQA"), QStringLiteral("Question Presentation"), parent),
      Language(language) {
  auto* area = new QWidget(this);
  // Both questionArea_ and instructionsFrame_ go into cell (0, 0) of this layout, so they overlap.
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);

  // The question and its choices.
  questionArea_ = new QWidget(area);
  questionArea_->setObjectName(QStringLiteral("frQandA"));
  questionFrame_ = Frame("fraQuestions", QStringLiteral("Question"), questionArea_);
  questionText_ = ReadOnlyText("txtQuestion", 14, questionFrame_);
  questionText_->setFixedHeight(Twips(1700));
  auto* questionLayout = new QVBoxLayout(questionFrame_);
  questionLayout->addWidget(questionText_);

  answerFrame_ = Frame("fraAnswer", QStringLiteral("Choose Answer"), questionArea_);
  auto* answerLayout = new QGridLayout(answerFrame_);
  answerLayout->setHorizontalSpacing(Twips(180));
  answerLayout->setVerticalSpacing(Twips(60));
  // Adds one numbered button and one word-wrapped label per possible choice. The label never takes
  // focus; it only turns bold with its button. The event filter on the label makes a left click on
  // it choose that answer.
  for (int i = 0; i < kMaxChoices; ++i) {
    MenuChoice* choice =
        AddChoice(i, QString::number(i + 1), QString(), answerFrame_, {.keys = ChoiceKeys::ArrowsMove});
    choice->setFixedWidth(Twips(1300));
    auto* text = new QLabel(answerFrame_);
    text->setObjectName(QStringLiteral("txtButtonText%1").arg(i));
    text->setWordWrap(true);
    text->setFocusPolicy(Qt::NoFocus);
    SetFontSize(text, 13, false);
    text->installEventFilter(this);
    choiceTexts_[static_cast<std::size_t>(i)] = text;
    answerLayout->addWidget(choice, i, 0);
    answerLayout->addWidget(text, i, 1);
    // While Apply is rebuilding the screen (updating_), focus moves bold the text but play no
    // sound.
    connect(choice, &MenuChoice::gotFocus, this, [this](int k) {
      SetChoiceTextBold(k, true);
      if (!updating_) PlaySound(course_->Item().choiceSound[static_cast<std::size_t>(k)]);
    });
    connect(choice, &MenuChoice::lostFocus, this, [this](int k) { SetChoiceTextBold(k, false); });
  }
  // Column 1 stretches, so the choice texts fill whatever width the fixed-width buttons leave.
  answerLayout->setColumnStretch(1, 1);
  // Up on the first choice goes back to the question, which is read again.
  connect(&conventions(), &FormConventions::arrowPastEnd, this, [this](int, int delta) {
    // Arrows past the last choice (positive delta) are ignored here.
    if (delta < 0) FocusQuestion();
  });

  auto* qaLayout = new QVBoxLayout(questionArea_);
  qaLayout->setContentsMargins(0, 0, 0, 0);
  qaLayout->setSpacing(Twips(180));
  qaLayout->addWidget(questionFrame_);
  qaLayout->addWidget(answerFrame_);
  qaLayout->addStretch(1);

  // The instructions, over the question in the same place.
  instructionsFrame_ = Frame("fraInstructions", QStringLiteral("Instructions"), area);
  // The frame paints its own background, so the question underneath does not show through where
  // they overlap.
  instructionsFrame_->setAutoFillBackground(true);
  instructionsText_ = ReadOnlyText("txtInstructions", 13, instructionsFrame_);
  auto* instructionsLayout = new QVBoxLayout(instructionsFrame_);
  instructionsLayout->addWidget(instructionsText_);

  stack->addWidget(questionArea_, 0, 0);
  stack->addWidget(instructionsFrame_, 0, 0);
  area->setFixedSize(Twips(11400), Twips(7000));
  SetMainFrame(area);

  // Focus on the question replays its sound and lights it. Apply clears updating_ before it calls
  // FocusQuestion, so the sound plays once the screen is complete.
  auto* questionFocus = new FocusTracker(questionText_);
  connect(questionFocus, &FocusTracker::gotFocus, this, [this] {
    if (!updating_) OnQuestionFocused();
  });
  connect(questionFocus, &FocusTracker::lostFocus, this, [this] { SetQuestionLook(false); });
  auto* instructionsFocus = new FocusTracker(instructionsText_);
  connect(instructionsFocus, &FocusTracker::gotFocus, this, [this] {
    // No choice is current while the instructions have focus, so every choice text is made
    // non-bold.
    msgPanel()->setText(Spanish() ? QStringLiteral("Oprima la tecla «Enter» para seguir.")
                                  : QStringLiteral("When ready press Enter to continue."));
    for (int i = 0; i < kMaxChoices; ++i) SetChoiceTextBold(i, false);
  });

  // Instructions, question, choices; past the last choice shown Tab comes round to the question.
  setTabOrder(instructionsText_, questionText_);
  setTabOrder(questionText_, Choice(0)->button());
  for (int i = 1; i < kMaxChoices; ++i) setTabOrder(Choice(i - 1)->button(), Choice(i)->button());

  SetQuestionLook(false);
  // The filter is installed on the application, so it sees key presses before the focused widget
  // does; eventFilter narrows this to widgets of this window.
  qApp->installEventFilter(this);
  resize(Twips(14400), Twips(9600));
}

// Clearing the sound error handler means the handler set in Activated no longer calls back into
// this destroyed form.
frmPresentQA::~frmPresentQA() {
  qApp->removeEventFilter(this);
  state_.sound.SetErrorHandler({});
  CloseSound();
}

bool frmPresentQA::Spanish() const { return IsSpanish(Language); }

bool frmPresentQA::Load(const std::vector<QuestionRow>& rows) {
  // An empty table leaves course_ null; Activated and eventFilter check for that and do nothing.
  if (rows.empty()) {
    state_.messages.Show("", std::string(kDatabaseFileName) + ": the table " + Language + " holds no items.",
                         MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  SetSectionBounds(state_.SectionBounds);
  course_ = std::make_unique<Presentation>(rows, state_.SectionBounds);
  sounds_ = SoundCatalog::Read(state_.SoundPath, Language);
  return true;
}

void frmPresentQA::Activated() {
  // Activated can run more than once. This guard starts the test only once: never before Load, and
  // not again after the first item has been answered.
  if (!course_ || course_->QuestionNumber() > 0) return;  // not loaded, or started already
  if (Spanish()) setWindowTitle(QStringLiteral("Presentación de preguntas"));
  // A machine without a usable wave device takes the test without sound.
  AudioEnabled_ = state_.sound.DeviceUsable();
  // Sound errors reported through this handler show the same message as errors thrown from Start.
  if (AudioEnabled_) state_.sound.SetErrorHandler([this](const SoundError& e) { ShowSoundError(e); });
  // The English help mentions hearing the question again only when sound is on; the Spanish text
  // is the same in both cases.
  const QString help =
      Spanish()       ? QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».")
      : AudioEnabled_ ? QStringLiteral("Press Enter to select this answer. Press Tab or Arrows to hear question again.")
                      : QStringLiteral("Press Enter to select this answer.");
  for (int i = 0; i < kMaxChoices; ++i) Choice(i)->SetHelpText(help);
  InstructionText = BuildInstructionTexts(Language);
  Apply(course_->Start());
}

QString frmPresentQA::ArrowHelp() const {
  return Spanish() ? QStringLiteral(
                         "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. "
                         "Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior.")
                   : QStringLiteral(
                         "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go "
                         "back to previous question.");
}

// ---- Steps ----------------------------------------------------------------------------------------

void frmPresentQA::Apply(const PresentationStep& step) {
  // A refused step changes nothing on screen; it only beeps.
  if (step.refused) {
    state_.messages.Beep();
    return;
  }
  // The screen changes without the focus handlers' sounds; the focus is placed once at the end.
  updating_ = true;
  // Any sound is stopped and the question is hidden while the modal note is up. After a
  // section-end note the question comes back; after the final note it stays hidden.
  if (step.note != PresentationNote::None) {
    CloseSound();
    questionFrame_->hide();
    answerFrame_->hide();
    msgPanel()->clear();
    if (step.note == PresentationNote::SectionEnd) {
      ShowSectionEndNote();
      questionFrame_->show();
      answerFrame_->show();
    } else {
      ShowFinalNote();
    }
  }
  // updating_ is cleared before Finish, because Finish may show messages and then close the
  // dialog.
  if (step.finished) {
    updating_ = false;
    Finish();
    return;
  }
  if (step.newItem) ShowItem();
  if (step.instructionsClosed) CloseInstructions();
  if (step.instructions >= 0) {
    TestInstructions(step.instructions);
    PlaySound(InstructionSoundName(step.instructions));
  }
  updating_ = false;
  // Focus is decided from course_, not from the step. While instructions are open, focus belongs
  // to them. Otherwise focus moves only for a new item or closed instructions, and FocusQuestion
  // then plays the question sound.
  if (course_->Instructions() >= 0) {
    if (!instructionsText_->hasFocus()) instructionsText_->setFocus(Qt::OtherFocusReason);
  } else if (step.newItem || step.instructionsClosed) {
    FocusQuestion();
  }
}

// A choice with no text has its button and label hidden. The label keeps its old text, but it is
// not visible.
void frmPresentQA::ShowItem() {
  const PresentedItem& item = course_->Item();
  questionFrame_->show();
  answerFrame_->show();
  questionText_->setPlainText(Q(item.question));
  for (int i = 0; i < kMaxChoices; ++i) {
    const auto& text = item.choiceText[static_cast<std::size_t>(i)];
    QLabel* label = choiceTexts_[static_cast<std::size_t>(i)];
    if (text) label->setText(Q(*text));
    Choice(i)->setVisible(text.has_value());
    label->setVisible(text.has_value());
  }
  // Puts the caret at the start, so a long question is shown from its first line.
  questionText_->moveCursor(QTextCursor::Start);
}

void frmPresentQA::TestInstructions(int section) {
  // An index outside 0..kSectionCount shows an empty text. "\r\n" pairs become single newlines.
  instructionsText_->setPlainText(
      section >= 0 && section <= kSectionCount
          ? Q(InstructionText[static_cast<std::size_t>(section)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
          : QString());
  instructionsFrame_->show();
  // Raising the frame puts it on top of questionArea_ in the shared cell.
  instructionsFrame_->raise();
  instructionsText_->setFocus(Qt::OtherFocusReason);
}

void frmPresentQA::CloseInstructions() {
  instructionsFrame_->hide();
  questionFrame_->show();
  answerFrame_->show();
  msgPanel()->setText(ArrowHelp());
}

// setFocus on a widget that already has focus sends no focus event, so OnQuestionFocused is called
// directly to light the question and replay its sound.
void frmPresentQA::FocusQuestion() {
  if (questionText_->hasFocus()) {
    OnQuestionFocused();
  } else {
    questionText_->setFocus(Qt::OtherFocusReason);
  }
}

void frmPresentQA::OnQuestionFocused() {
  // The question cannot keep focus while the instructions are open; the focus goes back to them.
  if (instructionsFrame_->isVisible()) {
    instructionsText_->setFocus(Qt::OtherFocusReason);
    return;
  }
  SetQuestionLook(true);
  msgPanel()->setText(ArrowHelp());
  PlaySound(course_->Item().questionSound);
}

void frmPresentQA::SetQuestionLook(bool focused) {
  QPalette p = questionText_->palette();
  p.setColor(QPalette::Base, focused ? kSelectedColor : kUnselectedColor);
  p.setColor(QPalette::Text, focused ? Qt::black : Qt::white);
  questionText_->setPalette(p);
}

void frmPresentQA::SetChoiceTextBold(int i, bool bold) {
  QLabel* label = choiceTexts_[static_cast<std::size_t>(i)];
  // The font is changed only when the weight actually differs.
  if (label->font().bold() != bold) SetBold(label, bold);
}

// index is 0-based and the answer given to course_ is 1-based: button 0 answers 1. A step that
// neither brings a new item nor finishes is dropped without a beep.
void frmPresentQA::cmdMenuChoice_Click(int index) {
  const PresentationStep step = course_->Choose(index + 1);
  if (!step.newItem && !step.finished) return;
  // The selection and bold are cleared before the next item appears, so it does not start with the
  // previous answer highlighted.
  Choice(index)->SetSelected(false);
  SetChoiceTextBold(index, false);
  Apply(step);
}

void frmPresentQA::GoBack() { Apply(course_->GoBack()); }

// ---- Notes ----------------------------------------------------------------------------------------

void frmPresentQA::ShowNote(const std::string& english, const std::string& spanish) {
  msgPanel()->clear();
  state_.messages.Show(Spanish() ? kNoteTitleEs : kNoteTitle, Spanish() ? spanish : english, MsgIcon::Information,
                       MsgButtons::Ok);
}

void frmPresentQA::ShowSectionEndNote() {
  ShowNote("You have completed this part of the test. Press Enter to continue.",
           "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir.");
}

void frmPresentQA::ShowFinalNote() {
  ShowNote(
      JoinLines({"You have completed the test. Thank you for your participation.", "", "Press Enter to continue."}),
      JoinLines({"Usted ha terminado la prueba. Se le agradece su participación.", "",
                 "Oprima la tecla «Enter» para terminar."}));
}

// ---- End of the test --------------------------------------------------------------------------------

void frmPresentQA::Finish() {
  CloseSound();
  // The copy of the CurrentClient record gets the responses. countAsNew counts the client only if
  // the save succeeds. Any outcome other than Saved goes through Abandon, which gives up the new
  // client.
  const int slot = state_.Table.CurrentClient;
  ClientRecord finished = state_.Table.Clients[static_cast<std::size_t>(slot)];
  finished.Responses = course_->Responses();
  // The answers are in memory only: they are written once, to the disk the test started with.
  // Until they are on it the staff may put the disk back and try again as often as needed.
  const SaveOutcome saved = SaveClientRecord(
      state_, {.slot = slot,
               .record = finished,
               .countAsNew = true,
               .notSavedText = JoinLines({"The client's answers are not saved yet.",
                                          "Put the data disk back and press OK to save them, or Cancel to give them "
                                          "up."})});
  if (saved != SaveOutcome::Saved) {
    Abandon();
    return;
  }
  outcome_ = TestOutcome::Saved;
  done(QDialog::Accepted);
}

void frmPresentQA::Abandon() {
  CloseSound();
  GiveUpNewClient(state_);
  outcome_ = TestOutcome::Abandoned;
  done(QDialog::Rejected);
}

// ---- Keys -------------------------------------------------------------------------------------------

bool frmPresentQA::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release on a choice label chooses that choice and is consumed; any other mouse
  // release passes on unchanged.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < kMaxChoices; ++i)
      if (watched == choiceTexts_[static_cast<std::size_t>(i)] &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Choose(i);
        return true;
      }
    return false;
  }
  if (event->type() != QEvent::KeyPress || !course_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Because the filter is application-wide, keys on other windows, such as the note message boxes,
  // are left alone here.
  if (!widget || widget->window() != this || !isVisible()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_F10) {
    // Shift and Alt must both be held; other modifiers held as well do not matter. Plain F10 goes
    // back only while the instructions are hidden. F10 is always consumed.
    const auto both = Qt::ShiftModifier | Qt::AltModifier;
    if ((key->modifiers() & both) == both) {
      Abandon();
    } else if (!instructionsFrame_->isVisible()) {
      GoBack();
    }
    return true;
  }
  if (watched == instructionsText_) {
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
        // Auto-repeat is ignored, so a held key calls InstructionsRead only once. Shift+Tab is
        // swallowed, so the client cannot leave the instructions backwards.
        if (!key->isAutoRepeat()) Apply(course_->InstructionsRead());
        return true;
      case Qt::Key_Backtab: return true;
      default: return false;  // a long text scrolls with the arrows and page keys
    }
  }
  if (watched == questionText_) {
    switch (key->key()) {
      // Down moves to the first choice. Tab and Shift+Tab follow the normal tab order. Every other
      // key is swallowed.
      case Qt::Key_Down: Choice(0)->button()->setFocus(Qt::TabFocusReason); return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return false;
      default: return true;  // the question cannot be changed, nor its caret moved
    }
  }
  return false;
}

// ---- Sound ------------------------------------------------------------------------------------------

void frmPresentQA::PlaySound(const std::optional<std::string>& name) {
  // With sound off, nothing plays and nothing is stopped. Otherwise any sound still playing is
  // stopped first, so only one plays at a time.
  if (!AudioEnabled_) return;
  CloseSound();
  // Only a file of that name inside the language's sound folder plays; a missing one is skipped.
  const std::optional<std::string> path = sounds_.Find(name);
  if (!path) return;
  try {
    state_.sound.Start(*path);
  } catch (const SoundError& e) {
    // A start error is shown, and the test carries on without that sound.
    ShowSoundError(e);
  }
}

void frmPresentQA::CloseSound() {
  if (AudioEnabled_) state_.sound.Stop();
}

void frmPresentQA::ShowSoundError(const SoundError& error) {
  // The message reads "Error <number>:<description>", with no space after the colon.
  state_.messages.Show("Sound Error", "Error " + std::to_string(error.number()) + ":" + error.description(),
                       MsgIcon::Critical, MsgButtons::Ok);
}

// ---- Opening the test -----------------------------------------------------------------------------

TestOutcome frmPresentQA::Run(AppState& state, QWidget* parent, const std::string& language,
                              const std::vector<QuestionRow>& rows) {
  frmPresentQA form(state, language, parent);
  // If Load fails, the form is never shown.
  if (!form.Load(rows)) {
    // The test cannot be given: the new client is let go as if abandoned.
    GiveUpNewClient(state);
    return TestOutcome::NotGiven;
  }
  form.exec();
  // outcome_ is Saved only when Finish saved the record; any other close leaves Abandoned.
  return form.outcome_;
}

}  // namespace calyxen
