#pragma once
// Files that carry clients' results out of the program (an export, a report as PDF): they are
// confidential, and a script or a case-management system may pick them up the moment they
// appear, so they appear whole or not at all and only their owner may read them.
#include <string>
#include <string_view>

namespace calyxen {

// The temporary file a write to `path` goes through: ".NAME.tmp-PID" beside it, hidden from a
// folder listing and from anything that watches for NAME.
std::string PrivateTemporaryName(const std::string& path, long pid);

// Writes `bytes` to `path`: into the temporary file (owner-only, 0600), flushed to the device,
// then renamed over `path` and the folder flushed, so `path` is the old file or the new one,
// never a part. The new file is owner-only whatever the old one's mode was; a symbolic link at
// `path` is replaced, not followed. Temporary files of an earlier write to `path` whose writer
// has gone are removed. A pipe or device named as `path` (/dev/stdout) takes the bytes as they
// are; a folder is refused. Throws FileError naming `path`, with nothing left behind.
void WritePrivateFile(const std::string& path, std::string_view bytes);

}  // namespace calyxen
