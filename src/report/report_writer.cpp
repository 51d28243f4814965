/*
 * Builds the whole report in one byte string. It remembers where the current line starts, so
 * Column and CurrentColumn can measure positions, and where the text under the latest running
 * header begins, so AtPageTop can recognise a fresh page. Page breaks are decided on LineCount,
 * which callers raise themselves. RoomFor, KeepTogether and BlankIfRoom read it, and NewReportPage
 * writes the header and resets it to 2.
 */
#include "report/report_writer.h"

#include <cstdlib>
#include <utility>

namespace calyxen {

ReportWriter::ReportWriter(std::string clientName) : clientName_(std::move(clientName)) {}

void ReportWriter::Spaces(int n) {
  if (n > 0) out_.append(static_cast<std::size_t>(n), ' ');
}

void ReportWriter::Column(int n) {
  if (CurrentColumn() > n) EndLine();
  Spaces(n - CurrentColumn());
}

void ReportWriter::Text(std::string_view text) { out_ += text; }

void ReportWriter::Number(int n) {
  out_ += n < 0 ? '-' : ' ';
  out_ += std::to_string(std::abs(n));
  out_ += ' ';
}

void ReportWriter::EndLine() {
  out_ += "\r\n";
  lineStart_ = out_.size();
}

void ReportWriter::RoomFor(int n) {
  if (LineCount + n > kPageLines) NewReportPage();
}

void ReportWriter::KeepTogether(int n) {
  constexpr int kFreshPage = kPageLines - 2;  // lines left under a new page's running header
  RoomFor(n < kFreshPage ? n : kFreshPage);
}

void ReportWriter::BlankIfRoom() {
  if (LineCount < kPageLines && !AtPageTop()) {
    EndLine();
    ++LineCount;
  }
}

void ReportWriter::NewReportPage() {
  ++PageNumber;
  Text("\f");
  EndLine();
  Spaces(7);
  Text("NAME: ");
  Text(clientName_);
  // "NAME: " starts at column 8, so a 25-character name ends at column 38 and Column(41) pads two
  // blanks.
  Column(41);
  Text("-");
  // Only the last digit is printed, so page 12 shows "-2-".
  Text(std::to_string(PageNumber % 10));
  Text("-");
  Column(70);
  Text("CX Report");
  EndLine();
  EndLine();
  LineCount = 2;
  pageTop_ = out_.size();
}

std::string ReportWriter::Finish() {
  if (CurrentColumn() > 1) EndLine();
  return std::move(out_);
}

}  // namespace calyxen
