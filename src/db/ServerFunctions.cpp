/*
 * Gives an SQLite handle a case-insensitive collation, its own UPPER, LOWER and LIKE, a clock and
 * a host id, and turns stored date text into Qt values and back. registerServerFunctions installs
 * the callbacks, which SQLite then calls as it runs statements. GETDATE and HOST_ID read through
 * serverNow and hostId, so a value fixed by a setter reaches SQL and C++ callers alike.
 */
#include "db/ServerFunctions.h"
#include "db/StoredText.h"
#include <algorithm>
#include <QSysInfo>
#include <QVariant>
#include <optional>
#include <sqlite3.h>

namespace db {
namespace {
std::optional<QDateTime> g_clock;
std::optional<QString> g_hostId;
int g_generation = 0;

// Text compares as the hospital's server compares it: case-insensitive, trailing blanks ignored.
int compareCi(void*, int la, const void* a, int lb, const void* b)
{
    // Every index step on a text column comes here: plain ASCII text, by far the most, is
    // compared in place, in the order the folded comparison below gives it.
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    bool ascii = true;
    for (int i = 0; i < la && ascii; ++i)
        ascii = pa[i] < 0x80;
    for (int i = 0; i < lb && ascii; ++i)
        ascii = pb[i] < 0x80;
    if (ascii) {
        while (la > 0 && pa[la - 1] == ' ')
            --la;
        while (lb > 0 && pb[lb - 1] == ' ')
            --lb;
        // Folding must go down, not up: '_' (95) sorts before 'a' (97) but would sort after 'A'
        // (65), and the Qt comparison below folds down too. If the two paths disagreed, an index
        // holding both kinds of text would be out of order.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
        for (int i = 0; i < std::min(la, lb); ++i) {
            const int ca = lower(pa[i]);
            const int cb = lower(pb[i]);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return la == lb ? 0 : la < lb ? -1 : 1;
    }
    QString sa = storedText(static_cast<const char*>(a), la);
    QString sb = storedText(static_cast<const char*>(b), lb);
    while (sa.endsWith(' '))
        sa.chop(1);
    while (sb.endsWith(' '))
        sb.chop(1);
    return sa.compare(sb, Qt::CaseInsensitive);
}

QString textOf(sqlite3_value* v)
{
    // The text is asked for first: that call may convert the value to UTF-8, and the byte count
    // fits only after it. Callers turn NULL away beforehand.
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return storedText(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// SQLite's own UPPER, LOWER and LIKE fold ASCII letters only: "Nuñez" would never meet "NUÑEZ".
const bool kToUpper = true;
const bool kToLower = false;

// UPPER or LOWER, as the function's user data says.
void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    // The user data is the address of kToUpper or kToLower, passed at registration, so both must
    // outlive the connection.
    resultText(ctx, *static_cast<const bool*>(sqlite3_user_data(ctx)) ? text.toUpper() : text.toLower());
}

// One element of a LIKE pattern: any run ("%"), any one character ("_") or a character.
struct LikeToken {
    enum Kind { AnyRun, AnyOne, Literal } kind;
    uint c = 0;
};

// The pattern's elements, the characters case-folded; nullopt when it ends in a lone escape
// character (which matches nothing).
std::optional<QList<LikeToken>> likeTokens(const QString& pattern, std::optional<uint> escape)
{
    QList<LikeToken> tokens;
    const QList<uint> chars = pattern.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const uint c = chars[i];
        // Tested before the wildcards, so with escape '\' the pattern "5\%" becomes the literals 5
        // and %. The escape character itself is compared without case folding.
        if (escape && c == *escape) {
            if (++i == chars.size())
                return std::nullopt;
            tokens.append(LikeToken{LikeToken::Literal, QChar::toCaseFolded(chars[i])});
        } else if (c == '%')
            tokens.append(LikeToken{LikeToken::AnyRun});
        else if (c == '_')
            tokens.append(LikeToken{LikeToken::AnyOne});
        else
            tokens.append(LikeToken{LikeToken::Literal, QChar::toCaseFolded(c)});
    }
    return tokens;
}

// Only the last "%" needs a retry, so there is no recursion. With "%ab" against "aab" the run
// first ends at 0 and "b" fails on the second "a"; runEnd moves to 1 and "ab" then matches to the
// end.
bool likeMatches(const QList<LikeToken>& tokens, const QString& text)
{
    QList<uint> chars = text.toUcs4();
    for (uint& c : chars)
        c = QChar::toCaseFolded(c);
    // Walk both; on a mismatch go back to the last "%" and let it take one character more.
    qsizetype p = 0, t = 0, afterRun = -1, runEnd = 0;
    while (t < chars.size()) {
        if (p < tokens.size() && tokens[p].kind == LikeToken::AnyRun) {
            afterRun = ++p;
            runEnd = t;
        } else if (p < tokens.size() && (tokens[p].kind == LikeToken::AnyOne || tokens[p].c == chars[t])) {
            ++p;
            ++t;
        } else if (afterRun >= 0) {
            p = afterRun;
            t = ++runEnd;
        } else
            return false;
    }
    // The text is used up; only "%" may remain, as each can stand for an empty run: "ab" meets
    // "ab%", and an empty text meets "%".
    while (p < tokens.size() && tokens[p].kind == LikeToken::AnyRun)
        ++p;
    return p == tokens.size();
}

// like(pattern, text[, escape]): what "text LIKE pattern [ESCAPE escape]" calls.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    std::optional<uint> escape;
    if (argc == 3) {
        const QList<uint> e = textOf(argv[2]).toUcs4();
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    const auto tokens = likeTokens(textOf(argv[0]), escape);
    sqlite3_result_int(ctx, tokens && likeMatches(*tokens, textOf(argv[1])) ? 1 : 0);
}

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Milliseconds are kept here, unlike in toDbDateTime; readDbDateTime accepts both forms.
    const QByteArray s = serverNow().toString("yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

void fnHostId(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QString id = hostId();
    if (id.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray s = id.toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}
}

QDateTime serverNow() { return g_clock ? *g_clock : QDateTime::currentDateTime(); }
void setServerClock(std::optional<QDateTime> fixed)
{
    g_clock = std::move(fixed);
    ++g_generation;
}
std::optional<QDateTime> fixedServerClock() { return g_clock; }
int serverSettingsGeneration() { return g_generation; }

QString toDbDateTime(const QDateTime& dt) { return dt.toString("yyyy-MM-dd HH:mm:ss"); }
QString toDbDate(const QDate& d) { return d.toString("yyyy-MM-dd"); }

DbDateTime readDbDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return {dt.date(), dt.time()};
    }
    const QString s = v.toString().trimmed();
    // Reads exactly width ASCII digits at a position into out, and fails if the text ends sooner,
    // so it checks its own bounds.
    const auto number = [&s](qsizetype at, int width, int& out) {
        if (at + width > s.size())
            return false;
        out = 0;
        for (qsizetype i = at; i < at + width; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int year, month, day;
    // The length test stands before s[4] and s[7] are read, and the time below does the same for
    // s[13]; keep that order, as a QString must not be indexed past its end.
    if (!number(0, 4, year) || s.size() < 10 || s[4] != '-' || !number(5, 2, month) || s[7] != '-' || !number(8, 2, day))
        return {};
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    if (s.size() == 10)
        return {date, QTime(0, 0)};
    int hour, minute, second = 0, ms = 0;
    if ((s[10] != ' ' && s[10] != 'T') || !number(11, 2, hour) || s.size() < 16 || s[13] != ':' || !number(14, 2, minute))
        return {};
    if (s.size() > 16) {
        if (s[16] != ':' || !number(17, 2, second))
            return {};
        if (s.size() > 19) {
            // A fraction of one to three digits: ".5" is half a second.
            const qsizetype digits = s.size() - 20;
            if (s[19] != '.' || digits < 1 || digits > 3 || !number(20, int(digits), ms))
                return {};
            // A fraction ".5" reads 5 and is raised twice to 500 ms; ".25" reads 25 and is raised
            // once to 250.
            for (qsizetype i = digits; i < 3; ++i)
                ms *= 10;
        }
    }
    const QTime time(hour, minute, second, ms);
    // An impossible time such as 25:00 voids the whole value, date included, rather than passing
    // as midnight.
    if (!time.isValid())
        return {};
    return {date, time};
}

QDateTime fromDbDateTime(const QVariant& v)
{
    // A value already typed is handed back whole, time zone included; the route through parts
    // would rebuild it as local time.
    if (v.typeId() == QMetaType::QDateTime && !v.isNull())
        return v.toDateTime();
    const DbDateTime parts = readDbDateTime(v);
    return parts.isValid() ? QDateTime(parts.date, parts.time) : QDateTime();
}

QVariant ageOn(const QVariant& birthDate, const QDate& day)
{
    const QDate born = fromDbDateTime(birthDate).date();
    if (!born.isValid())
        return {};
    int years = day.year() - born.year();
    // The birthday has not come yet this year: born 1990-06-15, the day 2024-06-14 gives 34 less
    // 1, so 33, and the next day 34. A day before the birth gives a negative number.
    if (day.month() < born.month() || (day.month() == born.month() && day.day() < born.day()))
        --years;
    return years;
}

QString hostId()
{
    if (g_hostId)
        return *g_hostId;
    // Only the machine's name is cut and upper-cased ("reception-desk-2" gives "RECEPTION-"); a
    // fixed id is returned as it was set.
    return QSysInfo::machineHostName().left(10).toUpper();
}
void setHostId(std::optional<QString> id)
{
    g_hostId = std::move(id);
    ++g_generation;
}

void registerServerFunctions(sqlite3* db)
{
    // Needed on each handle before a statement uses CI. Indexes on disk are kept in compareCi's
    // order, so changing that order means rebuilding them.
    sqlite3_create_collation_v2(db, "CI", SQLITE_UTF8, nullptr, compareCi, nullptr);
    // Deterministic lets SQLite reuse a result for the same arguments; GETDATE and HOST_ID go
    // without it because their answers can change between calls.
    constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "UPPER", 1, kPure, const_cast<bool*>(&kToUpper), fnCase, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "LOWER", 1, kPure, const_cast<bool*>(&kToLower), fnCase, nullptr, nullptr, nullptr);
    // Both forms are replaced: two arguments serve a plain LIKE, three one with ESCAPE. Either
    // left out would keep the built-in ASCII folding.
    sqlite3_create_function_v2(db, "LIKE", 2, kPure, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "LIKE", 3, kPure, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "HOST_ID", 0, SQLITE_UTF8, nullptr, fnHostId, nullptr, nullptr, nullptr);
}

} // namespace db
