// The Linux answers: statx, fstatfs, fpathconf and capget.
#include "display/file_system.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace display {

const int kFolderOpenFlags = O_PATH;

bool IsSystemFileSystem(int folder) {
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0) return false;
    switch (system.f_type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEVPTS_SUPER_MAGIC: return true;
        default: return false;
    }
}

std::size_t NameLimit(int folder) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// Each flag counts only where the file system says it knows it.
FileAttributeSet FileAttributes(int folder, const char* name) {
    struct statx status {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | (*name == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name, flags, 0, &status) != 0) return {};
    const auto has = [&](unsigned long long attribute) {
        return (status.stx_attributes_mask & status.stx_attributes & attribute) != 0;
    };
    return {has(STATX_ATTR_IMMUTABLE), has(STATX_ATTR_APPEND), has(STATX_ATTR_MOUNT_ROOT)};
}

// The effective set read with capget itself (no library); where the call
// fails, root is taken to have it.
bool MayActForAnyOwner() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

}  // namespace display
