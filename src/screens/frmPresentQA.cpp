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
#include "app/error_boundary.h"
#include "store/data_location.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* const kNoteTitle = "Presentation Note";
const char* const kNoteTitleEs = "Nota de Presentación";

QPlainTextEdit* ReadOnlyText(const char* name, int pointSize, QWidget* parent) {
  auto* text = new QPlainTextEdit(parent);
  text->setObjectName(QString::fromLatin1(name));
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
  text->setFocusPolicy(Qt::StrongFocus);
  text->setTabChangesFocus(true);
  text->setContextMenuPolicy(Qt::NoContextMenu);
  QFont f = text->font();
  f.setPointSize(pointSize);
  f.setBold(false);  // only the frame's caption is bold
  text->setFont(f);
  return text;
}

QGroupBox* Frame(const char* name, const QString& caption, QWidget* parent) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(QString::fromLatin1(name));
  QFont f = frame->font();
  f.setPointSize(11);
  f.setBold(true);
  frame->setFont(f);
  return frame;
}

}  // namespace

frmPresentQA::frmPresentQA(AppState& state, const std::string& language, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmPresentQA"), QStringLiteral("Question Presentation"), parent),
      Language(language) {
  auto* area = new QWidget(this);
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);

  // The question and its choices.
  frQandA_ = new QWidget(area);
  frQandA_->setObjectName(QStringLiteral("frQandA"));
  fraQuestions_ = Frame("fraQuestions", QStringLiteral("Question"), frQandA_);
  txtQuestion_ = ReadOnlyText("txtQuestion", 14, fraQuestions_);
  txtQuestion_->setFixedHeight(Twips(1700));
  auto* questionLayout = new QVBoxLayout(fraQuestions_);
  questionLayout->addWidget(txtQuestion_);

  fraAnswer_ = Frame("fraAnswer", QStringLiteral("Choose Answer"), frQandA_);
  auto* answerLayout = new QGridLayout(fraAnswer_);
  answerLayout->setHorizontalSpacing(Twips(180));
  answerLayout->setVerticalSpacing(Twips(60));
  for (int i = 0; i < kMaxChoices; ++i) {
    MenuChoice* choice = AddChoice(i, QString::number(i + 1), QString(), fraAnswer_, {.keys = ChoiceKeys::ArrowsMove});
    choice->setFixedWidth(Twips(1300));
    auto* text = new QLabel(fraAnswer_);
    text->setObjectName(QStringLiteral("txtButtonText%1").arg(i));
    text->setWordWrap(true);
    text->setFocusPolicy(Qt::NoFocus);
    QFont f = text->font();
    f.setPointSize(13);
    f.setBold(false);
    text->setFont(f);
    text->installEventFilter(this);
    txtButtonText_[static_cast<std::size_t>(i)] = text;
    answerLayout->addWidget(choice, i, 0);
    answerLayout->addWidget(text, i, 1);
    connect(choice, &MenuChoice::gotFocus, this, [this](int k) {
      SetChoiceTextBold(k, true);
      if (!updating_) PlaySound(course_->Item().choiceSound[static_cast<std::size_t>(k)]);
    });
    connect(choice, &MenuChoice::lostFocus, this, [this](int k) { SetChoiceTextBold(k, false); });
  }
  answerLayout->setColumnStretch(1, 1);
  // Up on the first choice goes back to the question, which is read again.
  connect(&conventions(), &FormConventions::arrowPastEnd, this, [this](int, int delta) {
    if (delta < 0) FocusQuestion();
  });

  auto* qaLayout = new QVBoxLayout(frQandA_);
  qaLayout->setContentsMargins(0, 0, 0, 0);
  qaLayout->setSpacing(Twips(180));
  qaLayout->addWidget(fraQuestions_);
  qaLayout->addWidget(fraAnswer_);
  qaLayout->addStretch(1);

  // The instructions, over the question in the same place.
  fraInstructions_ = Frame("fraInstructions", QStringLiteral("Instructions"), area);
  fraInstructions_->setAutoFillBackground(true);
  txtInstructions_ = ReadOnlyText("txtInstructions", 13, fraInstructions_);
  auto* instructionsLayout = new QVBoxLayout(fraInstructions_);
  instructionsLayout->addWidget(txtInstructions_);

  stack->addWidget(frQandA_, 0, 0);
  stack->addWidget(fraInstructions_, 0, 0);
  area->setFixedSize(Twips(11400), Twips(7000));
  SetMainFrame(area);

  auto* questionFocus = new FocusTracker(txtQuestion_);
  connect(questionFocus, &FocusTracker::gotFocus, this, [this] {
    if (!updating_) OnQuestionFocused();
  });
  connect(questionFocus, &FocusTracker::lostFocus, this, [this] { SetQuestionLook(false); });
  auto* instructionsFocus = new FocusTracker(txtInstructions_);
  connect(instructionsFocus, &FocusTracker::gotFocus, this, [this] {
    msgPanel()->setText(Spanish() ? QStringLiteral("Oprima la tecla «Enter» para seguir.")
                                  : QStringLiteral("When ready press Enter to continue."));
    for (int i = 0; i < kMaxChoices; ++i) SetChoiceTextBold(i, false);
  });

  // Instructions, question, choices; past the last choice shown Tab comes round to the question.
  setTabOrder(txtInstructions_, txtQuestion_);
  setTabOrder(txtQuestion_, Choice(0)->button());
  for (int i = 1; i < kMaxChoices; ++i) setTabOrder(Choice(i - 1)->button(), Choice(i)->button());

  SetQuestionLook(false);
  qApp->installEventFilter(this);
  resize(Twips(14400), Twips(9600));
}

frmPresentQA::~frmPresentQA() {
  qApp->removeEventFilter(this);
  state_.sound.SetErrorHandler({});
  CloseSound();
}

bool frmPresentQA::Spanish() const { return IsSpanish(Language); }

bool frmPresentQA::Load() {
  std::vector<QuestionRow> rows;
  // Read once: every item's texts and sound names stay in memory for the whole test.
  if (!Guard(state_, [&] {
        Database db = Database::Open(state_.DatabasePath, true);
        rows = ReadPresentationRows(db, Language);
        db.Close();
      }))
    return false;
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
  if (!course_ || course_->QuestionNumber() > 0) return;  // not loaded, or started already
  if (Spanish()) setWindowTitle(QStringLiteral("Presentación de preguntas"));
  // A machine without a usable wave device takes the test without sound.
  AudioEnabled_ = state_.sound.DeviceUsable();
  if (AudioEnabled_) state_.sound.SetErrorHandler([this](const SoundError& e) { ShowSoundError(e); });
  const QString help = Spanish() ? QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».")
                       : AudioEnabled_
                           ? QStringLiteral("Press Enter to select this answer. Press Tab or Arrows to hear question again.")
                           : QStringLiteral("Press Enter to select this answer.");
  for (int i = 0; i < kMaxChoices; ++i) Choice(i)->SetHelpText(help);
  InstructionText = BuildInstructionTexts(Language);
  Apply(course_->Start());
}

QString frmPresentQA::ArrowHelp() const {
  return Spanish() ? QStringLiteral("Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. "
                                    "Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior.")
                   : QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go "
                                    "back to previous question.");
}

// ---- Steps ----------------------------------------------------------------------------------------

void frmPresentQA::Apply(const PresentationStep& step) {
  if (step.refused) {
    state_.messages.Beep();
    return;
  }
  // The screen changes without the focus handlers' sounds; the focus is placed once at the end.
  updating_ = true;
  if (step.note != PresentationNote::None) {
    CloseSound();
    fraQuestions_->hide();
    fraAnswer_->hide();
    msgPanel()->clear();
    if (step.note == PresentationNote::SectionEnd) {
      ShowSectionEndNote();
      fraQuestions_->show();
      fraAnswer_->show();
    } else {
      ShowFinalNote();
    }
  }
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
  if (course_->Instructions() >= 0) {
    if (!txtInstructions_->hasFocus()) txtInstructions_->setFocus(Qt::OtherFocusReason);
  } else if (step.newItem || step.instructionsClosed) {
    FocusQuestion();
  }
}

void frmPresentQA::ShowItem() {
  const PresentedItem& item = course_->Item();
  fraQuestions_->show();
  fraAnswer_->show();
  txtQuestion_->setPlainText(Q(item.question));
  for (int i = 0; i < kMaxChoices; ++i) {
    const auto& text = item.choiceText[static_cast<std::size_t>(i)];
    QLabel* label = txtButtonText_[static_cast<std::size_t>(i)];
    if (text) label->setText(Q(*text));
    Choice(i)->setVisible(text.has_value());
    label->setVisible(text.has_value());
  }
  txtQuestion_->moveCursor(QTextCursor::Start);
}

void frmPresentQA::TestInstructions(int section) {
  txtInstructions_->setPlainText(section >= 0 && section <= kSectionCount
                                     ? Q(InstructionText[static_cast<std::size_t>(section)]).replace(
                                           QStringLiteral("\r\n"), QStringLiteral("\n"))
                                     : QString());
  fraInstructions_->show();
  fraInstructions_->raise();
  txtInstructions_->setFocus(Qt::OtherFocusReason);
}

void frmPresentQA::CloseInstructions() {
  fraInstructions_->hide();
  fraQuestions_->show();
  fraAnswer_->show();
  msgPanel()->setText(ArrowHelp());
}

void frmPresentQA::FocusQuestion() {
  if (txtQuestion_->hasFocus()) {
    OnQuestionFocused();
  } else {
    txtQuestion_->setFocus(Qt::OtherFocusReason);
  }
}

void frmPresentQA::OnQuestionFocused() {
  if (fraInstructions_->isVisible()) {
    txtInstructions_->setFocus(Qt::OtherFocusReason);
    return;
  }
  SetQuestionLook(true);
  msgPanel()->setText(ArrowHelp());
  PlaySound(course_->Item().questionSound);
}

void frmPresentQA::SetQuestionLook(bool focused) {
  QPalette p = txtQuestion_->palette();
  p.setColor(QPalette::Base, focused ? kSelectedColor : kUnselectedColor);
  p.setColor(QPalette::Text, focused ? Qt::black : Qt::white);
  txtQuestion_->setPalette(p);
}

void frmPresentQA::SetChoiceTextBold(int i, bool bold) {
  QLabel* label = txtButtonText_[static_cast<std::size_t>(i)];
  if (label->font().bold() == bold) return;
  QFont f = label->font();
  f.setBold(bold);
  label->setFont(f);
}

void frmPresentQA::cmdMenuChoice_Click(int index) {
  const PresentationStep step = course_->Choose(index + 1);
  if (!step.newItem && !step.finished) return;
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
  ShowNote(JoinLines({"You have completed the test. Thank you for your participation.", "", "Press Enter to continue."}),
           JoinLines({"Usted ha terminado la prueba. Se le agradece su participación.", "",
                      "Oprima la tecla «Enter» para terminar."}));
}

// ---- End of the test --------------------------------------------------------------------------------

void frmPresentQA::Finish() {
  CloseSound();
  state_.Clients[static_cast<std::size_t>(state_.CurrentClient)].Responses = course_->Responses();
  // The answers are in memory only: they are written once, to the disk the test started with.
  // Until they are on it the staff may put the disk back and try again as often as needed.
  for (;;) {
    if (DataDiskStillThere(state_) &&
        RunDiskStep(state_, [this] { SaveNewClient(state_.Table, state_.DataFile, state_.fs); }))
      break;
    if (state_.messages.Show(kDataDiskErrorTitle,
                             JoinLines({"The client's answers are not saved yet.",
                                        "Put the data disk back and press OK to save them, or Cancel to give them up."}),
                             MsgIcon::Critical, MsgButtons::OkCancel) == MsgResult::Cancel) {
      Abandon();
      return;
    }
  }
  state_.RefreshClientList = true;
  state_.ProceedFlag = true;
  done(QDialog::Accepted);
}

void frmPresentQA::Abandon() {
  CloseSound();
  GiveUpNewClient(state_);
  state_.ProceedFlag = false;
  done(QDialog::Rejected);
}

// ---- Keys -------------------------------------------------------------------------------------------

bool frmPresentQA::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < kMaxChoices; ++i)
      if (watched == txtButtonText_[static_cast<std::size_t>(i)] &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cmdMenuChoice_Click(i);
        return true;
      }
    return false;
  }
  if (event->type() != QEvent::KeyPress || !course_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this || !isVisible()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_F10) {
    const auto both = Qt::ShiftModifier | Qt::AltModifier;
    if ((key->modifiers() & both) == both) {
      Abandon();
    } else if (!fraInstructions_->isVisible()) {
      GoBack();
    }
    return true;
  }
  if (watched == txtInstructions_) {
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
        if (!key->isAutoRepeat()) Apply(course_->InstructionsRead());
        return true;
      case Qt::Key_Backtab: return true;
      default: return false;  // a long text scrolls with the arrows and page keys
    }
  }
  if (watched == txtQuestion_) {
    switch (key->key()) {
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
  if (!AudioEnabled_) return;
  CloseSound();
  // Only a file of that name inside the language's sound folder plays; a missing one is skipped.
  const std::optional<std::string> path = sounds_.Find(name);
  if (!path) return;
  try {
    state_.sound.Start(*path);
  } catch (const SoundError& e) {
    ShowSoundError(e);
  }
}

void frmPresentQA::CloseSound() {
  if (AudioEnabled_) state_.sound.Stop();
}

void frmPresentQA::ShowSoundError(const SoundError& error) {
  state_.messages.Show("Sound Error", "Error " + std::to_string(error.number()) + ":" + error.description(),
                       MsgIcon::Critical, MsgButtons::Ok);
}

// ---- Opening the test -----------------------------------------------------------------------------

bool PresentQA(AppState& state, QWidget* parent, const std::string& language) {
  state.ProceedFlag = false;
  frmPresentQA form(state, language, parent);
  if (!form.Load()) {
    // The test cannot be given: the new client is let go as if abandoned.
    GiveUpNewClient(state);
    return false;
  }
  form.exec();
  return state.ProceedFlag;
}

}  // namespace calyxen
