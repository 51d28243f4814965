/*
 * Builds the PDF in two passes. Object numbers are reserved first: catalog, page tree, font and
 * info, then a page and content pair for each report page. The objects are then written, and each
 * records its byte offset, so Finish can emit the cross-reference table. An object may be written
 * in any order once its number is reserved, but only after Reserve, and Finish only once.
 */
#include "report/report_pdf.h"

#include <cstdio>
#include <vector>

#include "report/private_file.h"
#include "report/report.h"
#include "store/text.h"

namespace calyxen {
namespace {

// A number as PDF writes it: at most three decimals, no exponent, no trailing zeros.
std::string Num(double v) {
  char buf[32];
  // "%.3f" always prints a point, so the zero stripping stops there: 12.500 gives "12.5", 72.000
  // gives "72", and -0.0001 gives "-0.000", then "-0", then "0".
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// A PDF string literal of Windows-1252 bytes: the delimiters escaped, bytes outside printable
// ASCII as octal escapes, and control characters (which no Courier glyph shows) as blanks.
std::string PdfString(std::string_view text) {
  std::string out = "(";
  for (unsigned char c : text) {
    // Blanking comes first, so a form feed or escape reaches the escaping below as a plain space.
    if (IsControlChar(c)) c = ' ';
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      char esc[5];
      // A byte such as 0xE9 (233) becomes "\351", which WinAnsiEncoding maps back to the same
      // Windows-1252 character.
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

// The page's text: each line placed at its baseline in column 1. Blanks at a line's end show
// nothing and are left out; blanks inside a line keep the columns.
std::string PageContent(const std::vector<std::string>& lines, const ReportPageLayout& l) {
  std::string s = "BT\n/F1 " + Num(l.fontSize) + " Tf\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // A line that is all blanks is skipped, but i still advances, so later lines keep their own
    // baselines.
    const std::size_t end = line.find_last_not_of(' ');
    if (end == std::string_view::npos) continue;
    // Baseline counts down from the top edge, while PDF's y axis runs up from the bottom.
    const double y = l.paper.height - l.Baseline(static_cast<int>(i));
    // Tm sets an absolute position, so each line stands alone and never depends on the one before
    // it.
    s += "1 0 0 1 " + Num(l.left) + " " + Num(y) + " Tm " + PdfString(line.substr(0, end + 1)) + " Tj\n";
  }
  return s + "ET\n";
}

class PdfDocument {
 public:
  PdfDocument() { out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
  int Reserve() {
    // Object numbers start at 1 and object n's offset sits at offsets_[n-1]; it stays 0 until
    // Object writes it.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
  }
  void Object(int number, const std::string& body) {
    offsets_[static_cast<std::size_t>(number - 1)] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  void Stream(int number, const std::string& data) {
    Object(number, "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "endstream");
  }
  std::string Finish(int root, int info) {
    const std::size_t xref = out_.size();
    // Entry 0 is the free-list head, so the table has one more entry than there are objects.
    out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets_) {
      char entry[21];
      // Each entry is exactly 20 bytes as the xref format requires; the buffer's 21st byte holds
      // the terminating null.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
      out_ += entry;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + Ref(root) + " /Info " +
            Ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Moving out leaves the document empty, so Finish gives its bytes once.
    return std::move(out_);
  }
  static std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

std::string ReportPdf(std::string_view reportText, const PaperSize& paper) {
  const std::vector<std::string> pages = SplitReportPages(std::string(reportText));
  const ReportPageLayout layout = LayOutReportPage(paper, MeasureReportPages(pages));

  PdfDocument pdf;
  // All numbers are reserved before any object is written, so the page tree's Kids list can name
  // pages that come later.
  const int catalog = pdf.Reserve();
  const int pageTree = pdf.Reserve();
  const int font = pdf.Reserve();
  const int info = pdf.Reserve();
  std::string kids;
  std::vector<std::pair<int, int>> pageObjects;  // page, content
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = pdf.Reserve();
    const int content = pdf.Reserve();
    pageObjects.emplace_back(page, content);
    // With two pages, pages get 5 and 7 and contents 6 and 8, so kids reads "5 0 R 7 0 R".
    kids += (i ? " " : "") + PdfDocument::Ref(page);
  }
  pdf.Object(catalog, "<< /Type /Catalog /Pages " + PdfDocument::Ref(pageTree) + " >>");
  pdf.Object(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.Object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  pdf.Object(info, "<< /Title (Calyxen client report) /Creator (Calyxen) /Producer (Calyxen) >>");
  const std::string mediaBox = "[0 0 " + Num(paper.width) + " " + Num(paper.height) + "]";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto [page, content] = pageObjects[i];
    pdf.Object(page, "<< /Type /Page /Parent " + PdfDocument::Ref(pageTree) + " /MediaBox " + mediaBox +
                         " /Resources << /Font << /F1 " + PdfDocument::Ref(font) + " >> >> /Contents " +
                         PdfDocument::Ref(content) + " >>");
    pdf.Stream(content, PageContent(PrintedLines(pages[i]), layout));
  }
  return pdf.Finish(catalog, info);
}

void SaveReportPdf(std::string_view reportText, const PaperSize& paper, const std::string& pdfFile) {
  WritePrivateFile(pdfFile, ReportPdf(reportText, paper));
}

}  // namespace calyxen
