#pragma once
// frmSelectLanguage: the language of the on-screen test, one button per language table the
// question database offers, and "Cancel Presentation", which gives up the new client.
#include <array>
#include <cstdint>
#include <string>

#include "app/calyxen_form.h"

class QGroupBox;
class QVBoxLayout;

namespace calyxen {

// The frame "fraSelectMethod" of both selection screens, captioned `title`, with the column
// its choices go into.
QGroupBox* SelectionFrame(const QString& title, QVBoxLayout*& column);

class frmSelectLanguage : public CalyxenForm {
  Q_OBJECT
 public:
  frmSelectLanguage(AppState& state, QWidget* parent = nullptr);

  // Opens the question database, shows one button for each table named exactly "English" or
  // "Spanish" (in the database's table order, captioned by the table name) and returns how many
  // there are. Throws FileError when the database cannot be read.
  std::int16_t LanguageCount();
  // The caption of language button i (0..2).
  QString LanguageCaption(int i) const;

  // The table chosen, once a language button closed the form.
  std::string Language;

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
};

}  // namespace calyxen
