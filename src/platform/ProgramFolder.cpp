/*
 * Answers with the folder set here, or the executable's while that one is empty.
 */
#include "platform/ProgramFolder.h"
#include <QCoreApplication>

namespace platform {
namespace {
QString g_folder;
}

QString programFolder() { return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder; }

void setProgramFolder(const QString& folder) { g_folder = folder; }

} // namespace platform
