#pragma once
// The report's line writer: text is laid out with two positioning steps (Spaces n, Column n),
// numbers are printed with a sign position and a trailing blank, lines end with CR LF, and the
// writer keeps the page state the layout decides its page breaks on.
//
// The report is built as Windows-1252 bytes, one byte per character, so a column is a byte
// position and the finished text goes to REPORT.PRN unchanged.
#include <string>
#include <string_view>

namespace calyxen {

class ReportWriter {
 public:
  static constexpr int kPageLines = 58;

  // The client name (as stored, 25 characters) heads every page after the first.
  explicit ReportWriter(std::string clientName);

  // n blanks at the current position.
  void Spaces(int n);
  // Moves to column n (counted from 1); a line already past n continues on a new line at n.
  void Column(int n);
  void Text(std::string_view text);
  // A number on its own: sign position (blank or "-"), digits, one trailing blank: " 85 ".
  void Number(int n);
  // Ends the current line (an empty line when nothing was written on it).
  void EndLine();
  // Column of the next character, from 1.
  int CurrentColumn() const { return static_cast<int>(out_.size() - lineStart_) + 1; }

  // Lines used on the current page, as the layout counts them: the writers add what each
  // section says it uses, which only approximates the physical lines.
  int LineCount = 1;
  int PageNumber = 1;

  // Starts a new page when n more lines would not fit.
  void RoomFor(int n);
  // Keeps a block of n lines on one page: a new page when it does not fit here but would fit on
  // a page of its own; a block longer than a page starts a page and runs on.
  void KeepTogether(int n);
  // An empty line, counted, when the page still has room and does not just begin: the running
  // header already ends with one.
  void BlankIfRoom();
  // Form-feed line, the running header with the page number's last digit, an empty line.
  void NewReportPage();
  // Nothing written yet under the running header of a new page.
  bool AtPageTop() const { return PageNumber > 1 && out_.size() == pageTop_; }

  const std::string& bytes() const { return out_; }
  // The finished report; a line still open is ended first.
  std::string Finish();

 private:
  std::string clientName_;
  std::string out_;
  std::size_t lineStart_ = 0;
  std::size_t pageTop_ = 0;  // where the text under the last running header begins
};

}  // namespace calyxen
