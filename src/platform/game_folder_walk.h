#pragma once
// The folder a file is created, written, renamed or removed in, opened so that the change stays
// inside the game folder (the current folder while the game runs).
//
// The folder is reached one component at a time from a handle on the game folder, each handle opened
// from the one before it without letting the system follow a link, and the change is then made
// through the last handle. A link on the way is read and its text walked the same way (an absolute
// text may name the game folder by any of its paths), ".." goes back to the folder the walk came
// from, and a walk that would leave the game folder (".." above it, a link to a folder elsewhere) or
// go more than 256 folders deep is refused. Nothing swapped into the path while the walk goes on can
// carry the change out of the game folder: what the walk holds open is never looked up by name again.
#include <string>

// Opens diskFolder (a path of this system: relative to the game folder, or absolute) for changes in
// it. A folder named inside the game folder must stay inside it; one named elsewhere (an absolute
// path of a tool or test) is opened as it is. A descriptor (close-on-exec) or -1 with errno set: EXDEV
// when the folder leads out of the game folder, ENOTDIR when a file stands in a folder's place.
int OpenFolderForChanges(const std::string& diskFolder);

// The same for the folder holding diskPath's last component, which goes to name ("." for a path
// without a folder).
int OpenParentForChanges(const std::string& diskPath, std::string& name);
