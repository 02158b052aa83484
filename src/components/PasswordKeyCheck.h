#pragma once
#include "db/Connection.h"
#include <QString>

// Whether a workstation's password key is the one the hospital's stored passwords are scrambled
// with. A key with a letter wrong decodes them into other text that still looks like passwords,
// so the databases keep a slow salted digest of the right key (never the key), written once by
// the first workstation that sets them up with a key.
namespace passwordkey {

enum class Fit {
    Right,   // the key is the one kept
    Wrong,   // another key is kept
    Unknown, // none kept yet
};

Fit fitOf(db::Connection& c, const QString& key);

// Keeps the digest of the key where none is kept yet; true when the kept one is this key's.
bool keep(db::Connection& c, const QString& key);

// The words for a workstation whose key is not the hospital's: `settings` is the settings file.
QString wrongKeyText(const QString& settings);

// Whether a starting value is the one the stored passwords were scrambled from (each begins with
// it): false only where passwords are stored and none begins with it.
bool startFits(db::Connection& c, int startingValue);
// The words for a workstation whose starting value is not the hospital's.
QString wrongStartText(const QString& settings);

} // namespace passwordkey
