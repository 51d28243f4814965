/* The floor for `calyxen-cli report SLOT`: what any program must do for that command, with
 * nothing else. It reads each file it is given whole (as the report reads CX.ini, DATA401.CX and
 * the site's tables and texts), writes the report's bytes to a temporary file beside REPORT.PRN,
 * flushes it, renames it over REPORT.PRN, flushes the folder, and prints the tool's one line.
 * Plain C on the C library alone: no further shared library, no static initialiser.
 *
 *   report_floor REPORT.PRN BYTES FILE...
 *
 * BYTES holds the report as the tool writes it (a copy of a REPORT.PRN it made); it is read like
 * the other files. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char *read_whole(const char *path, size_t *size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    perror(path);
    exit(1);
  }
  char *buf = malloc((size_t)st.st_size + 1);
  size_t done = 0;
  for (ssize_t n; (n = read(fd, buf + done, (size_t)st.st_size + 1 - done)) > 0;) done += (size_t)n;
  close(fd);
  *size = done;
  return buf;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: report_floor REPORT.PRN BYTES FILE...\n");
    return 2;
  }
  size_t size = 0;
  for (int i = 3; i < argc; ++i) free(read_whole(argv[i], &size));
  char *bytes = read_whole(argv[2], &size);

  char tmp[4096];
  snprintf(tmp, sizeof tmp, "%s.tmp-%d", argv[1], (int)getpid());
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, bytes, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0 ||
      rename(tmp, argv[1]) != 0) {
    perror(argv[1]);
    return 1;
  }
  char dir[4096];
  snprintf(dir, sizeof dir, "%s", argv[1]);
  char *slash = strrchr(dir, '/');
  if (slash) *slash = '\0';
  int d = open(slash ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    fsync(d);
    close(d);
  }
  printf("Report for client 2 written to %s\n", argv[1]);
  fflush(stdout);
  return 0;
}
