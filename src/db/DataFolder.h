#pragma once
#include <QString>

namespace db {

// The network file system a folder lies on ("NFS", "SMB2", ...); empty on a local disk.
// SQLite's file locks cannot be trusted over a network, so the embedded databases stay on
// the workstation's own disk.
QString networkFileSystem(const QString& folder);
// The same for a file-system type as statfs() reports it.
QString networkFileSystemName(qint64 type);

} // namespace db
