#pragma once
// Where the words of a PDF lie on its sheets, as poppler's pdftotext -bbox reads them, in points
// from each sheet's top left corner.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace calyxen::testing {

struct PdfWord {
  int sheet = 0;  // 1 for the first
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfSheets {
  std::vector<std::pair<double, double>> sizes;  // width, height of each sheet
  std::vector<PdfWord> words;
};

inline PdfSheets ReadPdfWords(const std::string& pdf) {
  std::string xml;
  if (FILE* p = ::popen(("pdftotext -bbox '" + pdf + "' -").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) xml.append(buf, n);
    ::pclose(p);
  }
  PdfSheets out;
  std::istringstream in(xml);
  for (std::string line; std::getline(in, line);) {
    double a, b, c, d;
    if (std::sscanf(line.c_str(), " <page width=\"%lf\" height=\"%lf\"", &a, &b) == 2) {
      out.sizes.emplace_back(a, b);
    } else if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &a, &b, &c, &d) ==
               4) {
      out.words.push_back({static_cast<int>(out.sizes.size()), a, b, c, d});
    }
  }
  return out;
}

// The box around every word of one sheet.
inline PdfWord SheetTextBox(const PdfSheets& sheets, int sheet) {
  PdfWord box{sheet, 1e9, 1e9, 0, 0};
  for (const PdfWord& w : sheets.words) {
    if (w.sheet != sheet) continue;
    box.xMin = std::min(box.xMin, w.xMin);
    box.yMin = std::min(box.yMin, w.yMin);
    box.xMax = std::max(box.xMax, w.xMax);
    box.yMax = std::max(box.yMax, w.yMax);
  }
  return box;
}

}  // namespace calyxen::testing
