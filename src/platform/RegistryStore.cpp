#include "platform/RegistryStore.h"
#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {
QString g_folder;

QSettings open(const QString& app)
{
    if (!g_folder.isEmpty())
        return QSettings(g_folder + "/" + app + ".ini", QSettings::IniFormat);
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Dalvo", app);
}
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s = open(app);
    return s.value(section + "/" + key, defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s = open(app);
    s.setValue(section + "/" + key, value);
    s.sync();
}

void setRegistryFolder(const QString& folder) { g_folder = folder; }

} // namespace platform
