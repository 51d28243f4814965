#pragma once
// A report as a PDF document, made without any toolkit: one sheet per report page (pages split
// at form feeds exactly as printing splits them), the text in the standard Courier font with
// Windows ANSI encoding, which is the report's own Windows-1252, so the PDF's text layer is the
// report's text. The same bytes come from the report viewer's "Save as PDF..." and from
// calyxen-cli report --pdf.
#include <string>
#include <string_view>

#include "report/page_layout.h"

namespace calyxen {

// The PDF of report text as ReadReportText gives it (Windows-1252, CR LF, form feeds between
// pages), laid out by LayOutReportPage on `paper`. The document carries no date, so one report on
// one paper always gives the same bytes.
std::string ReportPdf(std::string_view reportText, const PaperSize& paper);

// Writes the PDF of report text to `pdfFile` whole or not at all, readable by its owner only
// (WritePrivateFile). Throws FileError.
void SaveReportPdf(std::string_view reportText, const PaperSize& paper, const std::string& pdfFile);

}  // namespace calyxen
