#pragma once
#include <QString>

namespace platform {

// The per-user store of application settings (GetSetting / SaveSetting).
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
// Tests point the store at a folder of their own.
void setRegistryFolder(const QString& folder);
// The folder the store's files lie in: the workstation user's own.
QString registryFolder();

} // namespace platform
