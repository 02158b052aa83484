#pragma once
#include <functional>
#include <QString>
#include <exception>
#include <string>

namespace platform {

constexpr long kObjectErrorBase = -2147221504L; // &H80040000
constexpr long kReraisedNumber = kObjectErrorBase + 100;
inline const QString kProjectName = QStringLiteral("prjDalvoRuzoderodu");

// An error as the desk reports it: number, source and description.
class AppError : public std::exception {
public:
    AppError(long number, QString source, QString description);
    long number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    long m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// The statement number a routine is at; set with `line = 102;` before each statement.
struct Line {
    int number = 0;
    Line& operator=(int n) { number = n; return *this; }
    operator int() const { return number; }
};

// The line an error report adds for one level: "in prjDalvoRuzoderodu.<owner>.<routine> at line N".
QString errorLocation(const QString& owner, const QString& routine, int line);

// Turns any exception in flight into an AppError (database errors already are one).
AppError currentError();

// A shared routine of a module or class: any failure is raised again as number 100 above the
// object error base, with the source "prjDalvoRuzoderodu.<owner>.<routine>" and this level's
// line added to the description.
template <class F>
auto sharedRoutine(const char* owner, const char* routine, F&& body) -> decltype(body(std::declval<Line&>()))
{
    Line line;
    try {
        return body(line);
    } catch (...) {
        AppError e = currentError();
        throw AppError(kReraisedNumber, kProjectName + "." + owner + "." + routine,
                       e.description() + "\n" + errorLocation(owner, routine, line));
    }
}

// The form without the project name: the error keeps its own number, the source is
// "<owner>.<routine>", the description is unchanged.
template <class F>
auto plainReraise(const char* owner, const char* routine, F&& body) -> decltype(body(std::declval<Line&>()))
{
    Line line;
    try {
        return body(line);
    } catch (...) {
        AppError e = currentError();
        throw AppError(e.number(), QString(owner) + "." + routine, e.description());
    }
}

// Shows the "Application Error" box for a failure of a window's handler (or of a routine that
// reports like one) and ends the program. A failure of the desk's surroundings rather than of
// the program (the database server gone away: the next action re-opens the connection) is
// shown in its own words and the desk goes on.
void reportAndEnd(const AppError& e, const QString& owner, const QString& routine, int line);
// Tells such a failure apart; set by the database layer, which knows its words.
void setOutsideFailureTest(std::function<bool(const AppError&)> test);
// Whether the failure is one of the surroundings.
bool isOutsideFailure(const AppError& e);
// Shows a failure of the surroundings as reportAndEnd does (the window loading now then does
// not open) and answers true; false, with nothing shown, for any other failure.
bool tellOutsideFailure(const AppError& e);
// Shows such a failure, given its first line; set by the layer that knows what the clerk is
// doing (a work window's look-up is told in its save's words). Without one: the first line
// and "Please try again in a moment."
void setOutsideFailureTeller(std::function<void(const AppError&)> teller);

// A window built and loaded by `load`: false when a failure was reported as it loaded (the
// server away as it read what it needs). The clerk has been told, and the window is not shown.
bool windowLoads(const std::function<void()>& load);
// The same with the load run as the window's Form_Load handler: a failure it lets out is
// reported as that handler's.
bool windowLoads(const char* owner, const std::function<void()>& load);
// While a window loads: a failure of the surroundings is told as the window's, not as an entry's.
bool windowLoading();

// A window's event handler: a failure shows the "Application Error" box and ends the program.
// Returns false when the handler failed.
template <class F>
bool handlerGuard(const char* owner, const char* routine, F&& body)
{
    Line line;
    try {
        body(line);
        return true;
    } catch (...) {
        reportAndEnd(currentError(), owner, routine, line);
        return false;
    }
}

// An action a clerk can repeat (a print, a list): a failure shows the "Application Error" box
// with this level's line and the window goes on. Returns false when the action failed.
bool reportAndGoOn(const AppError& e, const QString& owner, const QString& routine, int line);
template <class F>
bool actionGuard(const char* owner, const char* routine, F&& body)
{
    Line line;
    try {
        body(line);
        return true;
    } catch (...) {
        return reportAndGoOn(currentError(), owner, routine, line);
    }
}

} // namespace platform
