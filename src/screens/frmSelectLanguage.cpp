/*
 * Offers one button per language table named by the caller (at most three) plus "Cancel
 * Presentation", and returns the chosen table name. The constructor creates all three language
 * buttons with placeholder captions, then recaptions and shows one for each language. The clicked
 * button's caption is copied into Language, which Run returns; on cancel it stays empty.
 */
#include "screens/frmSelectLanguage.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_state.h"

namespace calyxen {
namespace {

constexpr int kLanguageButtons = 3;
// Cancel's index comes right after the three language indexes, so indexes 0..2 are always language
// buttons in cmdMenuChoice_Click.
constexpr int kCancel = 3;

}  // namespace

frmSelectLanguage::frmSelectLanguage(AppState& state, const std::vector<std::string>& languages, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmSelectLanguage"), QStringLiteral("Select Presentation Language"), parent) {
  const SelectionFrame selection = MakeSelectionFrame(QStringLiteral("Select Language to Present"));
  const QString initial[kLanguageButtons] = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
  for (int i = 0; i < kLanguageButtons; ++i) {
    MenuChoice* c = AddChoice(i, initial[i], QStringLiteral("Present in ") + initial[i], selection.frame);
    c->setMinimumWidth(Twips(4200));
    selection.column->addWidget(c);
  }
  MenuChoice* cancel =
      AddChoice(kCancel, QStringLiteral("Cancel Presentation"), QStringLiteral("Cancel presentation"), selection.frame);
  cancel->setMinimumWidth(Twips(4200));
  selection.column->addWidget(cancel);
  // Only the third button starts hidden; the loop below shows each button it recaptions.
  Choice(2)->hide();
  // A button for each language offered (LanguageCount of them), captioned by its table's name.
  for (std::size_t i = 0; i < languages.size() && i < kLanguageButtons; ++i) {
    const QString caption = QString::fromStdString(languages[i]);
    MenuChoice* c = Choice(static_cast<int>(i));
    c->button()->setText(caption);
    c->SetHelpText(QStringLiteral("Present in ") + caption);
    c->show();
  }
  SetEscapeChoice(kCancel);
  SetMainFrame(selection.frame);
  resize(Twips(10800), Twips(8000));
}

QString frmSelectLanguage::LanguageCaption(int i) const { return Choice(i)->button()->text(); }

void frmSelectLanguage::Activated() {
  ResetMenuChoices(this, 3);
  Choice(0)->button()->setFocus(Qt::OtherFocusReason);
}

void frmSelectLanguage::cmdMenuChoice_Click(int index) {
  // The button's text is the table name set in the constructor, so the result is the string the
  // caller passed in; Cancel and Escape (the escape choice) leave Language empty.
  if (index != kCancel) Language = LanguageCaption(index).toStdString();
  accept();
}

std::optional<std::string> frmSelectLanguage::Run(AppState& state, QWidget* parent,
                                                  const std::vector<std::string>& languages) {
  frmSelectLanguage form(state, languages, parent);
  form.exec();
  return form.Language;
}

}  // namespace calyxen
