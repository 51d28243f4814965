"""Writing generated site files: a file is replaced only when its bytes change, so re-running a
generator leaves unchanged files and their time stamps alone, and a file is written under a
temporary name first so a failed run never leaves half a file."""

import os


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
