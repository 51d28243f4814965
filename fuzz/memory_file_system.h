#pragma once
// A file system held in memory for the fuzz targets: a run touches no disk and needs no flush,
// so a target makes thousands of runs a second, and a target can see every byte a reader left.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "store/file_error.h"
#include "store/file_system.h"

namespace calyxen::fuzzing {

struct MemoryFileSystem : FileSystem {
  std::map<std::string, std::string> files;
  std::map<std::string, std::int64_t> born;  // RUN's times tell one medium from another
  int writes = 0;                            // every call that changes a file

  std::string ReadFile(const std::string& p) override {
    const auto it = files.find(p);
    if (it == files.end()) throw FileError(ErrorFamily::FileNotFound, p);
    return it->second;
  }
  std::optional<std::uint64_t> FileSize(const std::string& p) override {
    const auto it = files.find(p);
    if (it == files.end()) return std::nullopt;
    return it->second.size();
  }
  bool Exists(const std::string& p) override { return files.contains(p); }
  void CreateIfMissing(const std::string& p) override {
    if (!files.contains(p)) {
      ++writes;
      files[p];
    }
  }
  void WriteAt(const std::string& p, std::uint64_t offset, std::string_view bytes) override {
    ++writes;
    std::string& f = files[p];
    if (f.size() < offset + bytes.size()) f.resize(offset + bytes.size(), '\0');
    f.replace(offset, bytes.size(), bytes);
  }
  void ReplaceFile(const std::string& p, std::string_view bytes) override {
    ++writes;
    files[p] = std::string(bytes);
  }
  void WriteNewFile(const std::string& p, std::string_view bytes) override { ReplaceFile(p, bytes); }
  void Remove(const std::string& p) override {
    ++writes;
    if (files.erase(p) == 0) throw FileError(ErrorFamily::FileNotFound, p);
  }
  void Truncate(const std::string& p, std::uint64_t size) override {
    ++writes;
    const auto it = files.find(p);
    if (it == files.end()) throw FileError(ErrorFamily::FileNotFound, p);
    it->second.resize(size, '\0');
  }
  FileIdentity Identify(const std::string& p) override {
    if (!files.contains(p)) throw FileError(ErrorFamily::FileNotFound, p);
    return {1, 1, born.contains(p) ? born[p] : 0, 0};
  }
  Volume VolumeOf(const std::string& p) override { return {"FUZZ", p}; }
};

}  // namespace calyxen::fuzzing
