#pragma once
#include "db/Connection.h"
#include <QString>

// Whether a workstation's password key is the one the hospital's stored passwords are scrambled
// with. A key with a letter wrong decodes them into other text that still looks like passwords,
// so the databases keep a slow salted digest of the right key (never the key), written only once
// the key is proven: at the first sign-in whose typed password a stored one decodes to under it,
// or where the passwords were stored with it (the demo hospital's).
namespace passwordkey {

enum class Fit {
    Right,   // the key is the one kept
    Wrong,   // another key is kept
    Unknown, // none kept yet
};

Fit fitOf(db::Connection& c, const QString& key);

// Keeps the digest of a key just proven right, where none is kept yet.
void keepProven(db::Connection& c, const QString& key);

// Whether some stored password decodes under the key into a password a clerk can type: false
// only where passwords are stored and none does, so that nobody could sign in with that key.
bool opensAny(db::Connection& c, const QString& key);

// The words for a workstation whose key is not the hospital's: `settings` is the settings file.
// `byDigest`: told by the kept digest, which may be a wrong key's: the words name the way out.
QString wrongKeyText(db::Connection& c, const QString& settings, bool byDigest = true);
// Told beside a refused sign-in while no key is proven: the key may be what is wrong.
QString unprovenKeyText(const QString& settings);

// Whether a starting value is the one the stored passwords were scrambled from (each begins with
// it): false only where passwords are stored and none begins with it.
bool startFits(db::Connection& c, int startingValue);
// The words for a workstation whose starting value is not the hospital's.
QString wrongStartText(const QString& settings);

} // namespace passwordkey
