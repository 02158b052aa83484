#include "app/StartRoutine.h"
#include "app/frmSplash.h"
#include "components/AllComponents.h"
#include "components/ComponentFactory.h"
#include "components/clsListDrugs.h"
#include "components/clsOptions.h"
#include "platform/AppError.h"
#include "platform/SingleInstance.h"
#include "shared/MainWindowLink.h"
#include "support/DeskFixture.h"
#include <QProgressBar>

using platform::BoxAnswer;
using platform::BoxIcon;

namespace {

// A session that is already signed in (or never signs in) when ShowMain is called.
class ScriptedSession : public Kelmor_User::clsCurrentUser {
public:
    void ShowMain() override { ++shown; }
    int shown = 0;
};

// A session whose sign-in is refused with words of its own.
class RefusingSession : public ScriptedSession {
public:
    static inline const QString kWords = QStringLiteral("No databases were found in /nowhere.");
    // Refuses without calling the base, so the shown counter stays at 0 for this session.
    void ShowMain() override { refuse(kWords); }
};

// An item list that cannot connect: it returns false and leaves the text passed by reference as it
// was. Put under "Marquel.clsListDrugs", it makes the connecting stop at a known component.
class FailingItemList : public Marquel::clsListDrugs {
public:
    bool InitConnection(QString&) override { return false; }
};

class RecordingOptions : public Lutharn::clsOptions {
public:
    void GetOptions() override
    {
        // Counts the call, then runs the real GetOptions, so a test can check both that it was
        // asked for and what it loaded.
        ++asked;
        clsOptions::GetOptions();
    }
    int asked = 0;
};

// Creates what the desk's factory creates, except: the session handed out, a ProgID that
// cannot be created, and components put in place by the test.
class TestFactory : public components::ComponentFactory {
public:
    std::shared_ptr<components::Component> create(const QString& progId) override
    {
        // Recorded before the refusal below, so a ProgID that fails is counted in the list too.
        created << progId;
        if (progId == failOn)
            throw platform::AppError(429, platform::kProjectName, "ActiveX component can't create object");
        if (progId == "Kelmor_User.clsCurrentUser")
            return session;
        // Looked up after the session, so an entry under the session's ProgID would have no
        // effect; a test that wants another session replaces the session member instead.
        if (replaced.contains(progId))
            return replaced.value(progId);
        return ComponentFactory::create(progId);
    }
    QString failOn;
    std::shared_ptr<ScriptedSession> session = std::make_shared<ScriptedSession>();
    QHash<QString, std::shared_ptr<components::Component>> replaced;
    QStringList created;
};

// Stands in for the main window. Load keeps the user ID as it is at that moment, which shows
// whether the user was set before the window was loaded; the two stock timers do nothing.
class RecordingMainWindow : public QWidget, public MainWindowLink {
public:
    QWidget* widget() override { return this; }
    void Load() override { loadedWithUser = mdlMain::CurrentUserID; }
    void tmrCriticalStocks_Timer() override {}
    void tmrExpiringstocks_Timer() override {}
    QString loadedWithUser;
};

class StartupTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // Each test process keeps its own single-copy lock.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        components::setFactory(&factory);
        // The session is signed in beforehand on an in-memory database. Its user is 1001, unlike
        // the fixture's own 0001, so a test can tell whether Main took the user from the session.
        factory.session->signIn(db::Connection::openMemory(), "1001", "SANTOS, MARIA LOPEZ", "SUPPLY CLERK");
        factory.replaced.insert("Lutharn.clsOptions", options);
        mdlMain::registerMainWindow([] { return new RecordingMainWindow; });
    }
    void TearDown() override
    {
        // The factory is a member of the test, so the pointer to it must be gone before the test
        // object is destroyed.
        components::setFactory(nullptr);
        mdlMain::registerMainWindow({});
        DeskFixture::TearDown();
    }
    // The connection of whichever session the factory holds now. Rows must go in through it before
    // Main runs, and a test that replaces the session gets another connection here.
    db::Connection& desk() { return factory.session->SQLConnection(); }
    // The hospital's profile row. Without it Main connects the components and then ends with no
    // box and no window.
    void addProfile() { desk().execute("INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, ClientName) VALUES ('Riverside General', 'DEMO')"); }

    QTemporaryDir runtime;
    TestFactory factory;
    std::shared_ptr<RecordingOptions> options = std::make_shared<RecordingOptions>();
};

// The element's name is matched with its case and in full, so "database" and "Initial Catalog"
// stay untouched. Leading semicolons are dropped, while a doubled one further on and a trailing
// one are kept.
TEST(SetConnStrDatabase, ReplacesOnlyTheExactDatabaseElement)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"Provider=SQLOLEDB;Database=PATIENT_DATA;Data Source=HOSP1", "Provider=SQLOLEDB;Database=INVENTORY;Data Source=HOSP1"},
        {"Provider=SQLOLEDB;database=PATIENT_DATA;Data Source=HOSP1", "Provider=SQLOLEDB;database=PATIENT_DATA;Data Source=HOSP1"},
        {"Provider=SQLOLEDB;Initial Catalog=BILLING", "Provider=SQLOLEDB;Initial Catalog=BILLING"},
        {";Provider=SQLOLEDB;Database=X", "Provider=SQLOLEDB;Database=INVENTORY"},
        {";;Database=X;;User ID=sa;", "Database=INVENTORY;;User ID=sa;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdlMain::SetConnStrDatabase(c.in, "INVENTORY"), c.out) << c.in.toStdString();
}

TEST_F(StartupTest, AStartOpensTheMainWindowWithEverythingFilled)
{
    addProfile();
    desk().execute("INSERT INTO tbPharmaDiscountType (SeniorCitizen, VAT) VALUES (20, 12)");
    desk().execute("INSERT INTO tbPharmaOptions (SeniorCitizenDiscount) VALUES (20)");
    mdlMain::Main();

    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(programEnds, 0);
    // Main calls ShowMain even when the session is already signed in.
    EXPECT_EQ(factory.session->shown, 1);
    EXPECT_EQ(mdlMain::SessionUser->PasswordDeptCode, "76");
    EXPECT_EQ(mdlMain::HostID, "WS01");
    EXPECT_EQ(mdlMain::ClientName, "DEMO");
    EXPECT_EQ(mdlMain::VATRate, 12);
    EXPECT_EQ(mdlMain::SeniorCitizenDiscountOption, 20);
    EXPECT_EQ(mdlMain::CurrentUserName, "SANTOS, MARIA LOPEZ");
    EXPECT_EQ(mdlMain::CurrentUserPosition, "SUPPLY CLERK");
    EXPECT_EQ(mdlMain::StartupServerDate, "12/13/2026");
    EXPECT_EQ(desk().commandTimeout(), 120);
    EXPECT_FALSE(mdlMain::ItemListComponent->DrugsOrDalvo);
    EXPECT_FALSE(mdlMain::IssuedItemsComponent->DrugsOrDalvo);
    EXPECT_FALSE(mdlMain::ChargeSlipListComponent->DrugsOrDalvo);
    EXPECT_TRUE(mdlMain::DrugComponent->isConnected());
    EXPECT_TRUE(mdlMain::OxygenListComponent->isConnected());
    EXPECT_TRUE(mdlMain::ShiftPromptPending);

    // The cast holds because the maker registered in SetUp creates only this type; the assertion
    // below covers the case of no window.
    auto* window = static_cast<RecordingMainWindow*>(mdlMain::mainWindowLink());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->loadedWithUser, "1001");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(frmSplash::loaded());
}

TEST_F(StartupTest, AComponentThatCannotBeCreatedEndsTheProgram)
{
    factory.failOn = "Quenby.clsDosage";
    prompts->answer(BoxAnswer::Ok);
    mdlMain::Main();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "ActiveX component can't create object Quenby.clsDosage");
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    EXPECT_EQ(prompts->last().icon, BoxIcon::None);
    EXPECT_EQ(programEnds, 1);
    // Five ProgIDs were created and the sixth is the refused one, which is in the list as well.
    // Nothing after it was asked for, and the sign-in was not reached.
    EXPECT_EQ(factory.created.size(), 6);
    EXPECT_TRUE(mdlMain::ItemListComponent);
    EXPECT_FALSE(mdlMain::DosageListComponent);
    EXPECT_EQ(factory.session->shown, 0);
}

TEST_F(StartupTest, TheFifthComponentFailingStopsTheBarAtFour)
{
    factory.replaced.insert("Marquel.clsListDrugs", std::make_shared<FailingItemList>());
    desk().execute("INSERT INTO tbPharmaOptions (SeniorCitizenDiscount) VALUES (15)");
    ASSERT_TRUE(mdlMain::CreateComponents());
    // ConnectAll is called here without Main, so the test brings up the splash itself in order to
    // read its progress bar afterwards.
    frmSplash::instance();
    EXPECT_FALSE(mdlMain::ConnectAll());
    // The bar counts the components that connected: four succeeded and the fifth, the item list,
    // did not.
    EXPECT_EQ(frmSplash::instance().pb->value(), 4);
    EXPECT_EQ(options->asked, 1);
    EXPECT_TRUE(mdlMain::DosageComponent->isConnected());
    EXPECT_FALSE(mdlMain::DosageListComponent->isConnected());
    EXPECT_FALSE(options->isConnected());
    // The 15 in the table is not taken over: GetOptions was called once, but the options component
    // has no connection.
    EXPECT_EQ(mdlMain::SeniorCitizenDiscountOption, 0);
}

TEST_F(StartupTest, AComponentFailingToConnectShowsItsBoxAndOpensNothing)
{
    addProfile();
    factory.replaced.insert("Marquel.clsListDrugs", std::make_shared<FailingItemList>());
    prompts->answer(BoxAnswer::Ok);
    mdlMain::Main();
    EXPECT_EQ(prompts->texts(),
              QStringList("Important component was unable to connect to server. Please contact EDP personell for assistance."));
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    EXPECT_EQ(options->asked, 1);
    EXPECT_FALSE(mdlMain::mainWindowLink());
    EXPECT_FALSE(frmSplash::loaded());
    // The profile row is there, yet its client name is not loaded, because Main stops at the
    // failed connection first.
    EXPECT_EQ(mdlMain::ClientName, "");
}

TEST_F(StartupTest, SignInGivenUp)
{
    factory.session = std::make_shared<ScriptedSession>(); // never signs in
    // Cleared so that the empty value checked at the end shows that Main gave up before setting
    // the host ID.
    mdlMain::HostID.clear();
    prompts->answer(BoxAnswer::Ok);
    mdlMain::Main();
    EXPECT_EQ(prompts->texts(), QStringList("Unable to connect to server. Please contance EDP personell for assistance."));
    EXPECT_EQ(prompts->last().icon, BoxIcon::Information);
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    EXPECT_FALSE(mdlMain::mainWindowLink());
    EXPECT_FALSE(frmSplash::loaded());
    EXPECT_EQ(mdlMain::HostID, "");
    EXPECT_EQ(options->asked, 0);
}

// A sign-in refused in words of its own (a server another login can put code on, an upgrade the
// login may not make, no databases) is the one box: no second box points the clerk elsewhere.
TEST_F(StartupTest, ASignInRefusedIsTheOneBoxShown)
{
    factory.session = std::make_shared<RefusingSession>();
    mdlMain::HostID.clear();
    prompts->answer(BoxAnswer::Ok);
    mdlMain::Main();
    // Comparing the whole list, not just the last box, is what proves that no second box followed.
    EXPECT_EQ(prompts->texts(), QStringList(RefusingSession::kWords));
    EXPECT_FALSE(mdlMain::mainWindowLink());
    EXPECT_FALSE(frmSplash::loaded());
}

TEST_F(StartupTest, NoHostIdStillLoadsTheSwitchesAndConnectsNothing)
{
    addProfile();
    // Switch 103 set to 1 must turn up as HMOMarkupPriceSwitch, although the start fails on the
    // host ID. That shows the switches are loaded even then, while no component gets connected.
    desk().execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('103', 1)");
    db::setHostId(QString());
    prompts->answer(BoxAnswer::Ok);
    mdlMain::Main();
    EXPECT_EQ(prompts->texts(),
              QStringList("An error has occured. Please contact IT Personnel for assistance. \nNo Host ID detected."));
    EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
    EXPECT_TRUE(mdlMain::HMOMarkupPriceSwitch);
    EXPECT_FALSE(mdlMain::PatientComponent->isConnected());
    EXPECT_EQ(options->asked, 0);
    EXPECT_FALSE(mdlMain::mainWindowLink());
}

TEST_F(StartupTest, NoProfileRowEndsSilentlyAfterTheComponents)
{
    mdlMain::Main();
    EXPECT_TRUE(prompts->shown.isEmpty());
    // The components are connected and the options read before the missing profile ends the start,
    // so this stop comes later than a failed connection.
    EXPECT_TRUE(mdlMain::OxygenListComponent->isConnected());
    EXPECT_EQ(options->asked, 1);
    EXPECT_FALSE(mdlMain::mainWindowLink());
    EXPECT_FALSE(frmSplash::loaded());
    EXPECT_EQ(mdlMain::CurrentUserID, "0001"); // the fixture's, not taken from the session
}

TEST_F(StartupTest, AnyOtherFailureIsRaisedAgainWithTheStatementNumber)
{
    // Dropping a table that the start reads causes an error for which Main has no box of its own.
    desk().execute("DROP TABLE tbPharmaSwitch");
    try {
        mdlMain::Main();
        FAIL() << "no error";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), platform::kObjectErrorBase + 100);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.Main");
        // Only the end of the description is compared, since the database's own message comes
        // before it.
        EXPECT_TRUE(e.description().endsWith("\nin prjDalvoRuzoderodu.mdlMain.Main at line 112")) << e.description().toStdString();
    }
}

TEST_F(StartupTest, ASecondCopyIsRefusedBeforeAnythingIsCreated)
{
    // Takes the lock under the same title that Main uses and holds it until the test ends, so Main
    // finds a copy already running.
    platform::SingleInstance first(platform::kProgramTitle);
    ASSERT_TRUE(first.tryAcquire());
    prompts->answer(BoxAnswer::Ok);
    mdlMain::Main();
    EXPECT_EQ(prompts->texts(), QStringList("Dalvo Vuzerevoze is Already Loaded"));
    EXPECT_EQ(prompts->last().title, "MESSAGE");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Information);
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(factory.created.isEmpty());
}
}
