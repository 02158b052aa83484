#pragma once
#include "app/Globals.h"
#include "components/Session.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include "platform/ModalDisplay.h"
#include "platform/ProgramEnd.h"
#include "platform/RegistryStore.h"
#include "support/ScriptedPrompter.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A signed-in desk on fresh in-memory databases with the full schema, a scripted prompter,
// a fixed server clock, a recorded program end and a registry of its own.
class DeskFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& conn() { return mdlMain::SessionUser->SQLConnection(); }
    // Runs a statement with bound values (a short form for arranging data).
    void exec(const QString& sql, const db::Params& params = {}) { conn().execute(sql, params); }

    ScriptedPrompter* prompts = nullptr;
    int programEnds = 0;
    QTemporaryDir registryDir;
    QDateTime clock{QDate(2026, 12, 13), QTime(9, 30, 0)};
};

// Runs body with a second connection to the same databases.
std::unique_ptr<db::Connection> secondConnection(db::Connection& first);

// A hospital-system component connected with the signed-in session's connection string, as
// start-up connects them.
template <class C>
std::shared_ptr<C> connected()
{
    auto c = std::make_shared<C>();
    QString cs = mdlMain::SessionUser->ConnectionStr();
    c->InitConnection(cs);
    return c;
}

} // namespace testsupport
