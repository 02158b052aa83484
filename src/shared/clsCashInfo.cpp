#include "shared/clsCashInfo.h"
#include "components/Session.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/Prompter.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/SaveFailure.h"
#include "shared/mdlMain.h"

using platform::BoxButtons;
using platform::BoxIcon;

namespace {
std::unique_ptr<clsCashInfo> g_cashInfo;
const bool g_hook = (mdlMain::addResetHook([] { g_cashInfo.reset(); }), true);
const QString kMessage = QStringLiteral("Message");

// A revoke the server did not keep, or never got, as the clerk is told of it.
QString revokeNotMadeText(const platform::AppError& e, const QString& revoke)
{
    const QString lead = db::failureOf(e.description()) == db::Failure::ServerAway ? db::awayWords(e.description())
                                                                                  : db::kConnectionLostText;
    return lead + " The " + revoke + " did not go through: the assessment is not revoked. Please try again.";
}
}

clsCashInfo& CashInfo()
{
    if (!g_cashInfo)
        g_cashInfo = std::make_unique<clsCashInfo>();
    return *g_cashInfo;
}

bool clsCashInfo::GetHospitalInfo()
{
    const db::Recordset rs = mdlMain::conn().query(
        "SELECT GETDATE() AS ServerDate, Company AS Company, Address1 AS Address, COALESCE(ClientName, '') AS ClientName "
        "FROM PATIENT_DATA.tbHospitalInfo");
    if (rs.isEmpty())
        return false;
    m_serverDateTime = db::fromDbDateTime(rs.value("ServerDate"));
    m_serverDate = numbers::regional().toString(m_serverDateTime, QLocale::ShortFormat);
    m_hospitalName = rs.text("Company");
    m_hospitalAddress = rs.text("Address");
    m_clientName = rs.text("ClientName");
    return true;
}

void clsCashInfo::Revoke_Assessment(const QString& reference)
{
    QString reason;
    // Asked again until a reason is given that every engine stores as typed.
    while (mdlMain::IsBlankText(reason) || !mdlMain::TypedTextStorable("The reason", reason)) {
        const std::optional<QString> reply = platform::inputBox("Enter reason for revoking.", "RevokeCash");
        if (!reply)
            return; // Cancel gives up the revoke
        reason = *reply;
    }
    bool paid = false;
    int lines = 0;
    QString revoke = "revoke of assessment " + reference.trimmed();
    try {
        auto& c = mdlMain::conn();
        // Named as the unpaid list shows it, should the server not confirm the revoke.
        const QString buyer = c.scalar("SELECT MAX(Name) FROM BILLING.tbCashAssessment WHERE RefNum = ?", {reference})
                                  .toString()
                                  .simplified();
        if (!buyer.isEmpty())
            revoke += " of " + buyer;
        db::Transaction t(c, revoke);
        // Checked in the same transaction as the revoke: a receipt recorded meanwhile by
        // another desk keeps the assessment as it is.
        paid = db::openProcedure(c, "Pharma_CashRevokeAssessment", {reference}).value("Paid").toInt() != 0;
        if (!paid) {
            lines = c.execute(
                "UPDATE BILLING.tbCashAssessment SET remarks = ?, RevokedBy = ?, DateRevoked = ? WHERE RefNum = ?",
                {reason, mdlMain::SessionUser->employeecode(), db::toDbDateTime(db::serverNow()), reference});
            t.commit();
        }
    } catch (const platform::AppError& e) {
        // A cut revoke is told in its own words, as the server left it. One the server may have
        // committed is not told as a failure: its answer follows.
        switch (db::failureOf(e.description())) {
        case db::Failure::Unconfirmed:
            savefailure::tellOutside(e);
            break;
        case db::Failure::ServerAway:
        case db::Failure::ConnectionLost:
            platform::msgBox(revokeNotMadeText(e, revoke), BoxIcon::Critical, BoxButtons::Ok, kMessage);
            break;
        case db::Failure::Busy:
        case db::Failure::Statement:
            platform::msgBox("Error in Saving. ", BoxIcon::Critical, BoxButtons::Ok, kMessage);
            break;
        }
        return;
    } catch (...) {
        platform::msgBox("Error in Saving. ", BoxIcon::Critical, BoxButtons::Ok, kMessage);
        return;
    }
    if (paid)
        platform::msgBox("This assessment has been paid and can no longer be revoked.", BoxIcon::Information,
                         BoxButtons::Ok, kMessage);
    else if (lines == 0)
        platform::msgBox("No assessment was found under reference # " + reference + ". Nothing was revoked.",
                         BoxIcon::Information, BoxButtons::Ok, kMessage);
    else
        platform::msgBox("Request has been revoked.", BoxIcon::Information, BoxButtons::Ok, kMessage);
}

void clsCashInfo::Update_CashCommunication(const QString& reference)
{
    mdlMain::conn().execute("UPDATE BILLING.tbCashCommunication SET RecordStatus = 'Y' WHERE RefNum = ?", {reference});
}
