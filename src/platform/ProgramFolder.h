#pragma once
#include <QString>

namespace platform {

// The folder the program runs from (report files, the assistants' characters). Tests point it
// at a folder of their own; an empty folder restores the executable's.
QString programFolder();
void setProgramFolder(const QString& folder);

} // namespace platform
