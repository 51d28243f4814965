#pragma once
// frmAbout: the start-up splash (Splash true: no OK, shown while the program starts) and the
// about box from the menu (Splash false). Six bars cover the logo at first and shrink away,
// one step per tick of the reveal timer (Timer1).
#include <array>
#include <functional>

#include "app/calyxen_form.h"

class QLabel;
class QTimer;

namespace calyxen {

class frmAbout : public CalyxenForm {
  Q_OBJECT
 public:
  frmAbout(AppState& state, QWidget* parent = nullptr);

  // The splash: shown until its reveal has finished, `whileShown` run with it up, then closed
  // after its closing ticks; false (closed at once) when `whileShown` returns false.
  static bool ShowSplash(AppState& state, const std::function<bool()>& whileShown);
  // The about box from the menu: shown modally until "OK".
  static void ShowAbout(AppState& state, QWidget* parent);

  bool Splash = false;  // set by the caller before showing
  bool FadeDone() const { return fadeDone_; }

  // Closes the form. The splash first stays for four ticks of a one-second timer, so it does not
  // flash away the moment start-up is done; the about box closes at once.
  void Unload();

  // Heights of the six bars, in twips.
  std::array<int, 6> BarHeights() const { return barTwips_; }

  static constexpr int kBarWidthTwips = 2200;
  static constexpr int kBarHeightTwips = 560;
  static constexpr std::array<int, 6> kBarTopsTwips = {120, 660, 1200, 1680, 2160, 2640};

 protected:
  void showEvent(QShowEvent* event) override;
  void Activated() override;

 private:
  void Load();
  void RevealStep();
  void PlaceBars();

  bool loaded_ = false;
  bool fadeDone_ = false;
  bool closing_ = false;
  QLabel* logo_;
  QLabel* title_;
  std::array<QLabel*, 5> textPanels_{};
  std::array<QWidget*, 6> coverBars_{};
  std::array<int, 6> barTwips_{};
  QTimer* revealTimer_;
  MenuChoice* okChoice_;
};

// The publisher lines of the about box for a logo variant: name, web address, e-mail address.
struct PublisherLines {
  const char* name;
  const char* web;
  const char* mail;
};
PublisherLines PublisherLinesFor(char variant);

}  // namespace calyxen
