#pragma once
// A game folder that cannot be written (a game on a read-only medium, a folder mounted read-only, one
// without write permission for the player): the game plays from it all the same, told once at its
// start that nothing will be saved, and writes nothing, there or anywhere else. Looked at once, after
// the run has changed into the game folder.

// Looks at the current folder (the game folder): whether this process may write into it.
void NoteGameFolderAccess();
// Whether the game folder was found read-only (false before NoteGameFolderAccess).
bool GameFolderReadOnly();
