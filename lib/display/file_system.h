// What the system tells about a folder and a file in it, for the start-up
// check of the --save files: the file system's kind and name limit, the
// inode flags, a mount over the name, the privilege to replace anyone's
// files. Linux tells all of it; elsewhere (the web edition under Node) each
// answer is the one that refuses nothing.
#pragma once

#include <cstddef>

namespace display {

// How a folder is opened for the calls made in it (O_PATH where the system
// has it: no permission to read the folder is needed).
extern const int kFolderOpenFlags;

// Whether the folder open at fd lies on a file system of the system's own
// (proc, sysfs, devpts), where files cannot be made.
bool IsSystemFileSystem(int folder);

// The longest name a file in the folder may have, in bytes (255 when the
// system does not say).
std::size_t NameLimit(int folder);

// The inode flags of the file of that name in the folder ("" for the folder
// itself), the name not followed; none when the system does not tell.
struct FileAttributeSet {
    bool immutable = false;   // chattr +i
    bool appendOnly = false;  // chattr +a
    bool mountRoot = false;   // something is mounted there
};
FileAttributeSet FileAttributes(int folder, const char* name);

// A file that can be neither replaced nor renamed over (nor a folder in
// which files can be made and renamed).
inline bool IsUnchangeable(const FileAttributeSet& attributes) { return attributes.immutable || attributes.appendOnly; }

// Whether this process may replace another user's file in a sticky folder
// (CAP_FOWNER).
bool MayActForAnyOwner();

}  // namespace display
