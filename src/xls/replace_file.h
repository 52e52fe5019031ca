#pragma once
// Saving that never leaves a half-written file under the user's name, and, where the file
// system allows, nothing else behind either.
#include "xls/output_file.h"

#include <filesystem>
#include <functional>

namespace vx::xls {

// Where the new file is written before it takes the target's name.
enum class Temporary {
    // Without any name until it is complete (O_TMPFILE on Linux), so a kill while it is written
    // leaves nothing behind; a named one where the file system cannot do this. Only between
    // two calls at the end (link under a hidden name, rename over the target), a few
    // microseconds, would a kill leave the complete new file under the hidden name.
    unnamed,
    // Under a hidden name beside the target from the start, ".NAME.<12 hex digits>.tmp".
    named,
};

// Writes the new file through `fill`, forces it to the disk and only then puts it in place of
// `target` with one rename, so a crash or kill at any moment leaves the old file or the new one.
//
// A link at `target` is followed, a dangling one too: the file it names is written and the
// link stays. A replaced file keeps its permission bits, and its owner and group where the
// process may set them. Temporaries that earlier saves into the same folder left behind
// (ours, locked by no save, untouched for a while) are removed first.
//
// On any failure (a missing folder, a read-only or non-regular target, a full disk, an
// exception from `fill`) throws XlsError, removes its temporary file and leaves an existing
// `target` untouched.
//
// `before_commit`, where given, is called once the new file is complete and on the disk, just
// before it takes the target's name: the last moment at which a throw (a user who has asked to
// stop) still leaves everything as it was.
//
// A link is not followed where the kernel would refuse to follow it (fs.protected_symlinks):
// in a sticky folder that everyone may write, such as /tmp, a link made by another user than
// the saver or the folder's owner. Such a save fails, and the file the link names stays as it was.
void replace_file(const std::filesystem::path& target, const std::function<void(OutputFile&)>& fill,
                  Temporary temporary = Temporary::unnamed, const std::function<void()>& before_commit = {});

} // namespace vx::xls
