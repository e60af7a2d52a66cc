#include "menu/console/system/runtime_failure.h"

#include <cerrno>
#include <cstdio>

namespace cnid {

int FailureNumberForCreate(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EWOULDBLOCK:  // another process holds the file: a sharing violation
    case ETXTBSY:
    case EISDIR:  // a folder of that name cannot be replaced by a file
    case ELOOP:   // a symbolic link, which is never written through
    case ENXIO:   // a FIFO that nobody reads, or a device that is not there
      return failure::kAccessDenied;
    case ENOENT:  // the name is bare, so only the folder itself can be missing
    case ENOTDIR:
      return failure::kPathNotFound;
    // Failing media: the system errors 19 to 31, reported as 150 to 162.
    case EROFS:
      return failure::kWriteProtected;
    case EIO:
      return failure::kDeviceFailure;
    case ENOSPC:
    case EDQUOT:
      return failure::kWriteFailed;
    case EMFILE:
    case ENFILE:
      return failure::kTooManyOpenFiles;
    default:
      // The system's own number; it must never read as success in the exit status.
      return err > 0 && (err & 0xff) != 0 ? err : failure::kAccessDenied;
  }
}

int FailureNumberForWrite(int err) {
  // A file system remounted read-only under a running write is write-protected media;
  // everything else (a full disk, the file size limit, a failing device) is a write
  // that did not complete.
  return err == EROFS ? failure::kWriteProtected : failure::kWriteFailed;
}

std::string FormatRuntimeFailure(int number, FailSite site) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at $%08X\n", number, site.code);
  std::string text = line;
  for (const FailSite level : {site, fail_site::kProgramBody}) {
    std::snprintf(line, sizeof line, "  $%08X\n", level.code);
    text += line;
  }
  text += '\n';
  return text;
}

}  // namespace cnid
