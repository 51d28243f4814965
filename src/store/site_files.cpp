/*
 * Builds paths inside the program folder and turns site-file problems into check-site lines.
 * SiteFile tries the exact name first and only then scans the folder for a name that matches once
 * both are lower-cased. UnreadableSiteFile reuses the FileError's text without its leading path.
 */
#include "store/site_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "store/file_error.h"
#include "store/file_system.h"

namespace calyxen {

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  // An empty dir gives the bare name, and a dir already ending in '/' gets no second one:
  // JoinPath("a/", "b") is "a/b".
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string SiteFile(const std::string& dir, std::string_view name) {
  const std::string exact = JoinPath(dir, name);
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  const std::string want = lower(std::string(name));
  // An error opening or stepping the folder ends the scan quietly and falls back to the exact
  // path; an empty dir is scanned as the current folder.
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string found = it->path().filename().string();
    if (lower(found) == want) return JoinPath(dir, found);
  }
  return exact;
}

std::string FormatSiteProblem(const SiteProblem& p) {
  return p.file + ":" + (p.line > 0 ? std::to_string(p.line) + ":" : std::string()) + " " + p.problem;
}

SiteProblem UnreadableSiteFile(const FileError& e) {
  std::string what = e.what();
  if (what.starts_with(e.path() + ": ")) what.erase(0, e.path().size() + 2);
  return {std::filesystem::path(e.path()).filename().string(), 0, "Error " + std::to_string(e.number()) + ":" + what};
}

}  // namespace calyxen
