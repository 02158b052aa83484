#pragma once
#include <QString>
#include <optional>

// The keyed scrambler of the hospital's password database: stored passwords are in the form
// it writes, so the desk decodes (lock screen) or encodes (supervisor override) to compare.
namespace modEncryption {

// mode "E" encodes, "D" decodes, anything else gives "". Encoding starts from the
// workstation's starting value (see StartingValue) and fails when none is set.
QString ScrambleText(const QString& mode, const QString& key, const QString& text);
// The same with an explicit starting value (16 to 255).
QString ScrambleText(const QString& mode, const QString& key, const QString& text, int startingValue);

// The key and starting value are workstation settings (application "Dalvo Module", section
// "Security"), written by dbinit for the demo hospital; nullopt when not set.
std::optional<QString> PasswordKey();
std::optional<int> StartingValue();
void setPasswordSettings(const QString& key, int startingValue);

} // namespace modEncryption
