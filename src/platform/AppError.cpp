/*
 * Turns caught exceptions into AppErrors and sorts them into those the desk survives and those
 * that end it. The header's guards catch, call currentError and pass the result on; reportAndEnd
 * offers it to tellOutsideFailure first and calls endProgram only if that declines. A window's
 * load shares its outcome through g_windowsLoading and g_loadFailed, because the guards swallow
 * the exception itself.
 */
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include <QScopeGuard>
#include <stdexcept>

namespace platform {

// m_what is built from the member, as the parameter has been moved from by then; this needs
// m_description declared before m_what.
AppError::AppError(long number, QString source, QString description)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
    , m_what(m_description.toStdString())
{
}

QString errorLocation(const QString& owner, const QString& routine, int line)
{
    return "in " + kProjectName + "." + owner + "." + routine + " at line " + QString::number(line);
}

AppError currentError()
{
    try {
        // Rethrowing needs an exception in flight: called outside a catch block, this terminates
        // the program. The derived types are caught before std::exception, which would otherwise
        // take them.
        throw;
    } catch (const AppError& e) {
        return e;
    } catch (const std::out_of_range&) {
        return AppError(9, kProjectName, "Subscript out of range");
    } catch (const std::exception& e) {
        return AppError(5, kProjectName, QString::fromStdString(e.what()));
    } catch (...) {
        return AppError(5, kProjectName, "Unknown error");
    }
}

namespace {
std::function<bool(const AppError&)>& outsideFailure()
{
    // Built on first use, so a setter may run before this file's globals are ready.
    static std::function<bool(const AppError&)> test;
    return test;
}
}

void setOutsideFailureTest(std::function<bool(const AppError&)> test) { outsideFailure() = std::move(test); }

namespace {
std::function<void(const AppError&)>& outsideFailureTeller()
{
    static std::function<void(const AppError&)> teller;
    return teller;
}
}

void setOutsideFailureTeller(std::function<void(const AppError&)> teller) { outsideFailureTeller() = std::move(teller); }

namespace {
int g_windowsLoading = 0;
bool g_loadFailed = false;
}

bool windowLoading() { return g_windowsLoading > 0; }

bool windowLoads(const char* owner, const std::function<void()>& load)
{
    return windowLoads([&] { handlerGuard(owner, "Form_Load", [&](Line&) { load(); }); });
}

bool windowLoads(const std::function<void()>& load)
{
    // A nested load starts with a clear flag and the guard puts the outer one back, so an inner
    // window's failure doesn't fail the outer. The return value is read before the guard runs.
    const bool outer = std::exchange(g_loadFailed, false);
    ++g_windowsLoading;
    const auto loaded = qScopeGuard([&] {
        --g_windowsLoading;
        g_loadFailed = outer;
    });
    load();
    return !g_loadFailed;
}

// With no test set, every failure counts as the program's own.
bool isOutsideFailure(const AppError& e) { return outsideFailure() && outsideFailure()(e); }

bool tellOutsideFailure(const AppError& e)
{
    if (!isOutsideFailure(e))
        return false;
    // A window that cannot load says so once, whatever else of its load meets the same outage.
    if (g_windowsLoading > 0 && std::exchange(g_loadFailed, true))
        return true;
    // Its first line is the clerk's; the rest only says where it was met.
    const QString first = e.description().section('\n', 0, 0);
    if (outsideFailureTeller())
        outsideFailureTeller()(AppError(e.number(), e.source(), first));
    else
        msgBox(first + " Please try again in a moment.", BoxIcon::Exclamation);
    return true;
}

void reportAndEnd(const AppError& e, const QString& owner, const QString& routine, int line)
{
    if (tellOutsideFailure(e))
        return;
    // Set before the box opens, so windowLoads answers false if control returns to it.
    if (g_windowsLoading > 0)
        g_loadFailed = true;
    msgBox(e.description() + "\n" + errorLocation(owner, routine, line), BoxIcon::Exclamation, BoxButtons::Ok,
           QStringLiteral("Application Error"));
    endProgram(1);
}

bool reportAndGoOn(const AppError& e, const QString& owner, const QString& routine, int line)
{
    msgBox(e.description() + "\n" + errorLocation(owner, routine, line), BoxIcon::Exclamation, BoxButtons::Ok,
           QStringLiteral("Application Error"));
    // Always false, so actionGuard can return it directly.
    return false;
}

} // namespace platform
