// Where the system tells nothing of file systems and inode flags (the web
// edition under Node): nothing is refused on their account.
#include <fcntl.h>
#include <unistd.h>

#include "display/file_system.h"

namespace display {

const int kFolderOpenFlags = O_RDONLY;

bool IsSystemFileSystem(int) { return false; }

std::size_t NameLimit(int) { return 255; }

FileAttributeSet FileAttributes(int, const char*) { return {}; }

bool MayActForAnyOwner() { return ::geteuid() == 0; }

}  // namespace display
