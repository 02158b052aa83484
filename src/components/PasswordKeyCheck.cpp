/*
 * Tells whether a workstation's password key and starting value are those the stored passwords
 * were scrambled with, and words the messages for when they are not or are still unproven. A
 * salted digest of one proven key is kept in the database: keepProven writes it and fitOf compares
 * a key with it. opensAny needs no digest and judges a key by unscrambling the stored passwords,
 * while startFits judges the starting value by their first two characters. keepProven does not
 * test the key, so its caller must have proven it.
 */
#include "components/PasswordKeyCheck.h"
#include "platform/AppError.h"
#include "components/modEncryption.h"
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace passwordkey {
namespace {
const QString kName = QStringLiteral("PasswordKey");
// Used for new checks only: matches reads the rounds from the kept text, so changing this number
// leaves a kept check valid.
constexpr int kRounds = 60000;

// PBKDF2 with HMAC-SHA-256, one block: slow enough that the digest does not give the key away.
QByteArray digest(const QString& key, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, key.toUtf8(), salt, rounds, 32);
}

// "pbkdf2-sha256$rounds$salt$digest", salt and digest in hexadecimal.
QString checkOf(const QString& key)
{
    // A fresh salt makes the text differ each time even for the same key, so two checks cannot be
    // compared as texts; matches works the digest out again with the kept salt.
    QByteArray salt(16, '\0');
    for (char& b : salt)
        b = char(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kRounds)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest(key, salt, kRounds).toHex()));
}

// A check with another scheme, a missing part or fewer than one round matches no key, so fitOf
// then answers Wrong and not Unknown.
bool matches(const QString& check, const QString& key)
{
    const QStringList parts = check.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    const QByteArray want = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray got = digest(key, QByteArray::fromHex(parts[2].toLatin1()), rounds);
    // Compared whole, whatever differs first.
    unsigned char diff = want.size() == got.size() ? 0 : 1;
    // The loop ends at the shorter digest. A difference in length has already set diff, so a
    // digest cut short cannot match.
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        diff |= static_cast<unsigned char>(want[i] ^ got[i]);
    return diff == 0;
}

QString kept(db::Connection& c)
{
    return c.scalar("SELECT KeyCheck FROM PASSWORD.tbPasswordKeyCheck WHERE Name = ?", {kName}).toString();
}
}

Fit fitOf(db::Connection& c, const QString& key)
{
    const QString check = kept(c);
    if (check.isEmpty())
        return Fit::Unknown;
    return matches(check, key) ? Fit::Right : Fit::Wrong;
}

// A kept check is never replaced, whatever key comes later. The early return also spares the 60000
// rounds of a new digest.
void keepProven(db::Connection& c, const QString& key)
{
    if (!kept(c).isEmpty())
        return;
    // Two workstations at once: the first kept stands, the other's insert adds nothing.
    c.execute("INSERT INTO PASSWORD.tbPasswordKeyCheck (Name, KeyCheck) SELECT ?, ? WHERE NOT EXISTS "
              "(SELECT 1 FROM PASSWORD.tbPasswordKeyCheck WHERE Name = ?)",
              {kName, checkOf(key), kName});
}

// One password that opens is enough. With no password stored the answer is true as well, since
// nothing speaks against the key.
bool opensAny(db::Connection& c, const QString& key)
{
    // The sign-in box takes 15 characters, trimmed; a clerk types no control character.
    constexpr qsizetype kLongestTyped = 15;
    bool stored = false;
    bool opens = false;
    // A text of two characters or fewer has room for the starting value only, so it can prove
    // nothing about the key.
    c.forEachRow(QStringLiteral("SELECT Password FROM PASSWORD.tbpasswordmain WHERE LENGTH(Password) > 2"), {},
                 [&](const QVector<QVariant>& row) {
                     stored = true;
                     // The callback cannot end the read, so the remaining rows are passed over
                     // without unscrambling them.
                     if (opens)
                         return;
                     const QString typed = modEncryption::ScrambleText("D", key, row.at(0).toString());
                     // The result counts only if a clerk could have typed it: 1 to 15 printable
                     // characters with no space at either end. "abc " fails by its last space.
                     opens = !typed.isEmpty() && typed.size() <= kLongestTyped && typed == typed.trimmed() &&
                             std::all_of(typed.begin(), typed.end(), [](QChar ch) { return ch.isPrint(); });
                 });
    return opens || !stored;
}

QString wrongKeyText(db::Connection& c, const QString& settings, bool byDigest)
{
    const QString told = "the password key of this workstation (PasswordKey in section [Security] of " + settings +
                         ") is not the one this hospital's passwords are stored with, so nobody can sign in here. Copy "
                         "section [Security] (PasswordKey and StartingValue) of the settings of a workstation that signs "
                         "in to this hospital into that file";
    // Without a kept digest behind the verdict there is none to empty, so the advice ends here.
    if (!byDigest)
        return told;
    // Emptying the table makes fitOf answer Unknown again and lets keepProven insert a new check.
    // The statement is run in psql on a server and on the PASSWORD.db file otherwise, hence the
    // two wordings.
    const QString emptied = c.isServer()
                                ? QStringLiteral("the database's owner or a superuser empties it in psql on that "
                                                 "database (DELETE FROM password.tbpasswordkeycheck;)")
                                : QStringLiteral("it is emptied in the data folder's PASSWORD.db (DELETE FROM "
                                                 "tbPasswordKeyCheck;)");
    return told + ". Where the clerks of this workstation signed in with this key before, the key kept as the "
                  "hospital's is the wrong one: " + emptied + ", and the next clerk's sign-in here keeps this key";
}

QString unprovenKeyText(const QString& settings)
{
    return "No sign-in has proven the password key of this workstation (PasswordKey in section [Security] of " +
           settings + ") yet. If a right password is refused here, that key may not be the one this hospital's "
           "passwords are stored with: compare section [Security] (PasswordKey and StartingValue) with the settings of a "
           "workstation where the clerks sign in.";
}

// A starting value of 200 becomes "c8" and then "C8", and one stored password beginning with it is
// enough.
bool startFits(db::Connection& c, int startingValue)
{
    // Each stored password begins with the starting value it was scrambled from, in two digits.
    const int fitting = c.scalar("SELECT COUNT(*) FROM PASSWORD.tbpasswordmain WHERE SUBSTR(Password, 1, 2) = ?",
                                 {QString::number(startingValue, 16).toUpper()})
                            .toInt();
    // Where no password is longer than two characters, any starting value fits.
    return fitting > 0 ||
           c.scalar("SELECT COUNT(*) FROM PASSWORD.tbpasswordmain WHERE LENGTH(Password) > 2").toInt() == 0;
}

QString wrongStartText(const QString& settings)
{
    return "the password starting value of this workstation (StartingValue in section [Security] of " + settings +
           ") is not the one this hospital's passwords are stored with, so no supervisor can approve here. Copy section "
           "[Security] (PasswordKey and StartingValue) of the settings of a workstation that signs in to this hospital "
           "into that file";
}

} // namespace passwordkey
