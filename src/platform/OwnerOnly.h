#pragma once
#include <QString>

// Files and folders only the workstation's user may open: the settings that hold the password
// key, and the data folder that holds the password database.
namespace platform {

// Creates the folder (its parents as usual) readable by its owner only (0700) when it is missing.
bool createOwnerOnlyFolder(const QString& path);
// Opens the folder, made 0700 when missing, never following a link in its place, and takes every
// access but the owner's away from one found looser: its descriptor, -1 when it cannot be, with
// errno ELOOP (a link there), ENOTDIR (not a folder) or EPERM (a folder of another user's).
int openOwnerOnlyFolder(const QString& path);
// Creates the file empty and owner-only (0600) when it is missing.
bool createOwnerOnlyFile(const QString& path);
// Takes away every access but the owner's from a file or folder found looser.
void restrictToOwner(const QString& path);

} // namespace platform
