#pragma once
// A FileSystem that passes every call to the real one; a test overrides the calls that should
// fail as on a write-protected, full or failing medium.
#include "store/file_system.h"

namespace calyxen::testing {

struct ForwardingFileSystem : FileSystem {
  FileSystem& real = LocalFileSystem();
  std::string ReadFile(const std::string& p) override { return real.ReadFile(p); }
  std::optional<std::uint64_t> FileSize(const std::string& p) override { return real.FileSize(p); }
  bool Exists(const std::string& p) override { return real.Exists(p); }
  void CreateIfMissing(const std::string& p) override { real.CreateIfMissing(p); }
  void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override { real.WriteAt(p, o, b); }
  void ReplaceFile(const std::string& p, std::string_view b) override { real.ReplaceFile(p, b); }
  void WriteNewFile(const std::string& p, std::string_view b) override { real.WriteNewFile(p, b); }
  void Remove(const std::string& p) override { real.Remove(p); }
  void Truncate(const std::string& p, std::uint64_t s) override { real.Truncate(p, s); }
  FileIdentity Identify(const std::string& p) override { return real.Identify(p); }
};

}  // namespace calyxen::testing
