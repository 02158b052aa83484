/*
 * Keeps settings as INI files, one for each application name, with a fresh QSettings for each
 * call. Reads and writes both go through open, which picks the file and narrows its access before
 * handing back the settings object.
 */
#include "platform/RegistryStore.h"
#include "platform/OwnerOnly.h"
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace platform {
namespace {
QString g_folder;

// The store holds the password key, so its folder and file are the user's alone: created
// owner-only, and tightened whenever they are found looser.
QSettings open(const QString& app, bool writing)
{
    // The user's own path is asked of QSettings once for each application and kept. A set folder
    // goes round this: folder /tmp/t with application A gives /tmp/t/A.ini.
    static QHash<QString, QString> userFiles;
    if (g_folder.isEmpty() && !userFiles.contains(app))
        userFiles.insert(app, QSettings(QSettings::IniFormat, QSettings::UserScope, "Dalvo", app).fileName());
    const QString file = g_folder.isEmpty() ? userFiles.value(app) : g_folder + "/" + app + ".ini";
    const QString folder = QFileInfo(file).path();
    // A read creates neither folder nor file here.
    if (writing) {
        createOwnerOnlyFolder(folder);
        createOwnerOnlyFile(file);
    }
    restrictToOwner(folder);
    restrictToOwner(file);
    if (!g_folder.isEmpty())
        return QSettings(file, QSettings::IniFormat);
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Dalvo", app);
}
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s = open(app, false);
    return s.value(section + "/" + key, defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s = open(app, true);
    s.setValue(section + "/" + key, value);
    s.sync();
}

void setRegistryFolder(const QString& folder) { g_folder = folder; }

QString registryFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    // Only the folder part is kept: a file at x/Dalvo/Dalvo Module.ini gives x/Dalvo.
    return QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, "Dalvo", "Dalvo Module").fileName()).path();
}

} // namespace platform
