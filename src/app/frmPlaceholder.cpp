#include "app/frmPlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/screen_conventions.h"

namespace calyxen {

frmPlaceholder::frmPlaceholder(const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPlaceholder"));
  setWindowTitle(caption);
  setModal(true);
  auto* text = new QLabel(QStringLiteral("This screen is not yet available."), this);
  text->setObjectName(QStringLiteral("lblNotAvailable"));
  text->setAlignment(Qt::AlignCenter);
  QFont f = text->font();
  f.setPointSize(13);
  text->setFont(f);
  auto* msgPanel = new MsgPanel(this);
  auto* back = new MenuChoice(0, QStringLiteral("Return to Main Menu"), this);
  back->SetHelpText(QStringLiteral("Go back to the main menu."));
  back->SetMsgPanel(msgPanel);
  back->setMinimumWidth(Twips(3600));
  connect(back, &MenuChoice::chosen, this, [this] { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips(400), Twips(400), Twips(400), Twips(150));
  layout->setSpacing(Twips(300));
  layout->addWidget(text);
  layout->addWidget(back, 0, Qt::AlignHCenter);
  layout->addWidget(msgPanel);
  setMinimumWidth(Twips(7200));
}

int frmPlaceholder::exec() {
  adjustSize();
  CenterForm(this);
  return QDialog::exec();
}

}  // namespace calyxen
