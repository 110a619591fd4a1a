// Saving a file's whole new content: the one way the program writes a file
// that a user names (the settings file and every export).
//
// - A save is whole or nothing. The content goes to a new file beside the old
//   one, is written whole (every short write continued, every error caught),
//   put on disk, and only then renamed into the old one's place. When any
//   step fails the new file is removed, the old one stays exactly as it was,
//   and the reason is given in the system's words.
// - Only a regular file is replaced, and only one that this user may write,
//   as a plain write would decide. A FIFO, a device or a folder of that name
//   is refused and left alone; it is never opened in a way that could wait or
//   act on a device.
// - Symbolic links on the way are followed (the last one stays a link and the
//   file it names is replaced) unless one lies in a sticky folder that
//   everyone may write and belongs neither to this user nor to the folder's
//   owner: such a link may have been planted by someone else, so the save is
//   refused, also when the link names no file yet. In such a folder a
//   regular file of another user (not the folder's owner) is not replaced
//   either. This is the rule of the kernel's protected_symlinks and
//   protected_regular, kept whether or not the kernel applies them.
// - The new file keeps the old one's mode, and its owner and group where the
//   process may set them (root keeps both, a member of the group the group).
//   A file made new gets the mode a plain write gives (0666 less the umask).
// - Another program may replace the file while a save looks at it; a save
//   that meets such a change looks again once before it refuses.
#pragma once

#include <string>
#include <string_view>

namespace tarvek {

struct FileSaveOptions {
  // Where no new file can be made beside the old one (a folder the user may
  // not write, which still holds a file the user may write), the old file is
  // written over in place instead: the whole new content from its start, then
  // the file cut to the new length; it is never emptied first. The space is
  // claimed before the first byte is written, and a write that fails puts the
  // old content back, so that a failure leaves the old file whole. Such a
  // save is not whole or nothing against a crash of the computer, and a hard
  // link to the file sees the new content.
  bool inPlaceWhereNoNewFile = false;
};

struct FileSaveResult {
  bool saved = false;
  bool inPlace = false;  // the old file was written over in place
  std::string reason;    // when not saved: why, in the system's words
};

FileSaveResult SaveFile(const std::string& path, std::string_view content, const FileSaveOptions& options = {});

}  // namespace tarvek
