#pragma once
// frmSelectLanguage: the language of the on-screen test, one button per language table the
// question database offers, and "Cancel Presentation".
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/calyxen_form.h"

namespace calyxen {

class frmSelectLanguage : public CalyxenForm {
  Q_OBJECT
 public:
  // `languages`: the question database's language tables, in its table order (read by the caller).
  frmSelectLanguage(AppState& state, const std::vector<std::string>& languages, QWidget* parent = nullptr);

  // The language chosen, or nothing when the presentation was cancelled.
  static std::optional<std::string> Run(AppState& state, QWidget* parent, const std::vector<std::string>& languages);

  // The caption of language button i (0..2).
  QString LanguageCaption(int i) const;

  // The table chosen, once a language button closed the form.
  std::optional<std::string> Language;

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;
};

}  // namespace calyxen
