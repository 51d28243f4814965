/*
 * The About box and the start-up splash share one dialog. The constructor builds the logo, title,
 * five text panels, six cover bars and the OK choice. On first show, Load fills in the version and
 * the publisher lines for the site's logo variant and starts the reveal timer. Each timer tick
 * shrinks every cover bar by 50 twips until the first bar is below 61, which uncovers the logo. In
 * splash mode, Unload switches to the closing interval and waits out four one-tick timer runs
 * before the dialog is accepted and hidden.
 */
#include "screens/frmAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/app_state.h"
#include "app/logo.h"
#include "app/screen_conventions.h"
#include "calyxen_version.h"

namespace calyxen {
namespace {

constexpr int kFormWidthTwips = 7200;
constexpr int kFormHeightTwips = 4500;
constexpr int kLogoHeightTwips = 3080;  // the bars cover 120 .. 3200
constexpr int kRightTwips = 2520;       // left edge of the text panels

QLabel* MakePanel(QWidget* parent, const char* name, int pointSize, bool bold) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setAlignment(Qt::AlignCenter);
  SetFontSize(panel, pointSize, bold);
  return panel;
}

}  // namespace

// Variant 'b' gets its own web and mail lines; any other variant, an unset one included, gets the
// default pair.
PublisherLines PublisherLinesFor(char variant) {
  if (variant == 'b') return {"Calyxen Assessment Software", "www.calyxen.example.org", "help@calyxen.example.org"};
  return {"Calyxen Assessment Software", "calyxen.example.org/support", "support@calyxen.example.org"};
}

frmAbout::frmAbout(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmAbout"), QStringLiteral("ABOUTCAPTION"), parent) {
  msgPanel()->hide();
  setFixedSize(Twips(kFormWidthTwips), Twips(kFormHeightTwips));

  logo_ = new QLabel(this);
  logo_->setObjectName(QStringLiteral("imgLogo"));
  logo_->setGeometry(Twips(120), Twips(120), Twips(kBarWidthTwips), Twips(kLogoHeightTwips));
  logo_->setVisible(false);

  title_ = MakePanel(this, "pnlTitle", 16, true);
  title_->setText(QStringLiteral("ABOUTTILE"));
  // The width leaves a 120-twip right margin, matching the logo's inset on the left.
  title_->setGeometry(Twips(kRightTwips), Twips(120), Twips(kFormWidthTwips - kRightTwips - 120), Twips(660));

  const char* names[5] = {"SSPanel1", "SSPanel2", "SSPanel3", "SSPanel4", "SSPanel5"};
  // Top to bottom: name, the two fixed lines, web address, e-mail address.
  for (int i = 0; i < 5; ++i) {
    textPanels_[i] = MakePanel(this, names[i], 10, i == 0);
    // Panels step down 460 twips from 900 and are 400 high, so the last one spans 2740..3140,
    // above the OK choice at 3400.
    textPanels_[i]->setGeometry(Twips(kRightTwips), Twips(900 + i * 460), Twips(kFormWidthTwips - kRightTwips - 120),
                                Twips(400));
  }
  textPanels_[1]->setText(QStringLiteral("Client screening, scoring and reports"));
  textPanels_[2]->setText(QStringLiteral("for the staff of assessment offices"));

  for (int i = 0; i < 6; ++i) {
    coverBars_[i] = new QWidget(this);
    coverBars_[i]->setObjectName(QStringLiteral("Picture2_%1").arg(i));
    coverBars_[i]->setAutoFillBackground(true);
    // All bars start at the same full height and shrink together in RevealStep.
    barTwips_[i] = kBarHeightTwips;
  }
  PlaceBars();

  okChoice_ = AddChoice(0, QStringLiteral("OK"), QString(), this,
                        {.buttonName = QStringLiteral("cmdOK"), .panelName = QStringLiteral("sspMenuChoice")});
  okChoice_->setGeometry(Twips(kFormWidthTwips / 2 - 1000), Twips(3400), Twips(2000), Twips(900));
  connect(okChoice_, &MenuChoice::chosen, this, [this] { Unload(); });

  revealTimer_ = new QTimer(this);
  revealTimer_->setObjectName(QStringLiteral("Timer1"));
  connect(revealTimer_, &QTimer::timeout, this, &frmAbout::RevealStep);
}

void frmAbout::PlaceBars() {
  for (int i = 0; i < 6; ++i) {
    coverBars_[i]->setGeometry(Twips(120), Twips(kBarTopsTwips[i]), Twips(kBarWidthTwips), Twips(barTwips_[i]));
    // Raising keeps the bars above the logo, so it stays covered until they shrink.
    coverBars_[i]->raise();
  }
}

void frmAbout::Load() {
  loaded_ = true;
  // Splash must be set before the first show, because Load runs only once, from showEvent.
  if (Splash) {
    okChoice_->hide();
    // Without the OK choice the splash ends just below the logo.
    setFixedSize(Twips(kFormWidthTwips), Twips(120 + kLogoHeightTwips + 240));
    setWindowTitle(QStringLiteral("Initializing..."));
  } else {
    setWindowTitle(QStringLiteral("About Calyxen"));
    closing_ = false;
    SetEscapeChoice(0);
  }
  title_->setText(QStringLiteral("Calyxen v") + QString::fromUtf8(kVersion.data(), kVersion.size()));
  const char variant = state_.Location.LogoVariant;
  logo_->setPixmap(CalyxenLogo(variant, logo_->size()));
  const PublisherLines lines = PublisherLinesFor(variant);
  textPanels_[0]->setText(QString::fromUtf8(lines.name));
  textPanels_[3]->setText(QString::fromUtf8(lines.web));
  textPanels_[4]->setText(QString::fromUtf8(lines.mail));
  revealTimer_->setInterval(state_.RevealTickMs);
  revealTimer_->start();
}

void frmAbout::showEvent(QShowEvent* event) {
  if (!loaded_) Load();  // the splash is smaller: sized before it is centred
  CalyxenForm::showEvent(event);
}

void frmAbout::Activated() {
  // The OK panel always shows the selected look.
  okChoice_->SetSelected(true);
}

bool frmAbout::ShowSplash(AppState& state, const std::function<bool()>& whileShown) {
  frmAbout splash(state);
  splash.Splash = true;
  splash.show();
  while (!splash.FadeDone()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // On a false result the closing ticks are skipped; the local dialog is still destroyed on
  // return.
  if (!whileShown()) return false;
  splash.Unload();
  return true;
}

void frmAbout::ShowAbout(AppState& state, QWidget* parent) {
  frmAbout about(state, parent);
  about.Splash = false;
  about.exec();
}

void frmAbout::RevealStep() {
  if (closing_) {
    revealTimer_->stop();
    fadeDone_ = true;
    return;
  }
  logo_->setVisible(true);
  // Letting events run paints the now-visible logo before the bars move.
  QApplication::processEvents();
  for (int& h : barTwips_) h -= 50;
  PlaceBars();
  // Only bar 0 is tested because all bars shrink equally; from a height of 1000 twips this would
  // take 19 ticks (1000 - 19*50 = 50).
  if (barTwips_[0] < 61) {
    for (QWidget* bar : coverBars_) bar->hide();
    revealTimer_->stop();
    fadeDone_ = true;
  }
}

void frmAbout::Unload() {
  // Setting closing_ makes a second Unload skip the wait and makes the next tick end the reveal.
  if (Splash && !closing_) {
    closing_ = true;
    revealTimer_->setInterval(state_.ClosingTickMs);
    // On each pass, the first tick stops the timer and sets fadeDone_ at once, so the loop lasts
    // about four closing intervals.
    for (int i = 0; i < 4; ++i) {
      revealTimer_->start();
      // Clearing the flag after start is sound, because no tick can fire until events are
      // processed below.
      fadeDone_ = false;
      while (!fadeDone_) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  revealTimer_->stop();
  // done ends exec for the About box; hide is what closes the splash, which was shown without
  // exec.
  done(QDialog::Accepted);
  hide();
}

}  // namespace calyxen
