/*
 * Puts the state the whole process shares (globals, modal handlers, registry folder, server clock,
 * host id) into one known signed-in form before a test and clears it afterwards, so a test does
 * not start from what another left behind.
 */
#include "support/DeskFixture.h"

namespace testsupport {

void DeskFixture::SetUp()
{
    mdlMain::resetGlobals();
    platform::clearModalHandlers();
    prompts = new ScriptedPrompter;
    programEnds = 0;
    // The handler holds this fixture's address, so TearDown has to replace it before the fixture
    // is gone.
    platform::setProgramEndHandler([this](int) { ++programEnds; });
    platform::setRegistryFolder(registryDir.path());
    db::setServerClock(clock);
    db::setHostId(QStringLiteral("WS01"));
    mdlMain::SessionUser = std::make_shared<Kelmor_User::clsCurrentUser>();
    mdlMain::SessionUser->signIn(db::Connection::openMemory(), "0001", "DELA CRUZ, JUAN", "CLERK");
    mdlMain::CurrentUserID = "0001";
    mdlMain::CurrentUserName = "DELA CRUZ, JUAN";
    mdlMain::CurrentUserPosition = "CLERK";
    mdlMain::HostID = "WS01";
}

void DeskFixture::TearDown()
{
    platform::clearModalHandlers();
    mdlMain::resetGlobals();
    delete prompts;
    prompts = nullptr;
    platform::setProgramEndHandler({});
    platform::setRegistryFolder({});
    db::setServerClock(std::nullopt);
    db::setHostId(std::nullopt);
}

std::unique_ptr<db::Connection> secondConnection(db::Connection& first)
{
    // The caller owns the new connection.
    return db::Connection::openConnectionString(first.connectionString());
}

} // namespace testsupport
