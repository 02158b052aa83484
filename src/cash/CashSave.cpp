// The cash assessment's save: its checks, the assessment lines and print rows written under a
// new assessment number in one transaction, and the assessment slip.
#include "cash/CashEntry.h"
#include "components/clsDrug.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "printing/PrintTables.h"
#include "printing/ReportFiles.h"
#include "printing/SlipCopies.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/AssessmentNumbering.h"
#include "shared/AssessmentSlip.h"
#include "shared/EntryChecks.h"
#include "shared/ItemFacts.h"
#include "shared/Numbers.h"
#include "shared/SaveFailure.h"
#include "shared/WriteBacks.h"
#include "shared/clsPharmaSwitches.h"
#include "shared/frmChargeSlipNumber.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QRegularExpression>

namespace cash {
namespace {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

// Shown from two places: Save runs the zero check before approval is asked for, and SaveAssessment
// runs it again before it writes.
const QString kZeroValue =
    QStringLiteral("Please check the quantity or amount of the assessed items. Some entries have zero value!");
// The print rows of an assessment are keyed by this patient id, written and erased alike.
const QString kPrintPatient = QStringLiteral("CASH");

// A text value as the save passes it: an empty box is an empty text, never a null.
QVariant textValue(const QString& v) { return v.isNull() ? QString("") : v; }
} // namespace

// Picks the amount posted for a line: the gross column when either switch is on, the amount column
// otherwise. SaveAssessment rounds the result to two decimals. The NetAmount it stores beside it
// comes from the amount column in both cases.
double CashEntry::GetRowAmount(int row) const
{
    if (mdlMain::GetInvSwitch("106") || PharmaSwitches().Switch17())
        return cell(row, kGross);
    return cell(row, kAmount);
}

// A ZUL line is posted at its fixed price only when that is above zero; without one it falls back
// to the working price, as other clients' lines do. The OrigUnitPrice kept for reprints is read
// from a different column, so the two can differ.
double CashEntry::GetRowUnitPrice(int row) const
{
    if (mdlMain::ClientName == "ZUL" && cell(row, kFixedPrice) > 0)
        return cell(row, kFixedPrice);
    return cell(row, kWorkingPrice);
}

// The steps build on each other: the name and typed rate, then the senior/PWD share over that
// rate, then the fixed-price reset, and last the type, which is cut from the finished name or
// rate. Taking the type earlier could store a rate that a later step replaces.
CashEntry::DiscountInfo CashEntry::GetRowDiscountInfo(int row) const
{
    using namespace mdlMain;
    DiscountInfo info;
    info.discount = cell(row, kDiscount);
    if (isPharmaOptDiscountType) {
        // The senior option sets only a name here. Its rate comes from the override further down,
        // and only under IsSeniorPWDDiscount.
        if (form.option == DiscountOption::SeniorCitizen) {
            info.name = "CF-SENIOR CITIZENS DISCOUNT";
        } else if (form.option == DiscountOption::Others) {
            info.name = form.othersText.trimmed();
            info.rate = typedRate(form.rateText).value_or(0);
        }
    } else if (form.typeA) {
        info.name = form.classText;
        info.rate = typedRate(form.percentText).value_or(0);
    }
    // A senior's or PWD's line takes the fixed share, whatever the percent box or the
    // hospital's senior rate shows: it keeps the rate it took. (The save has just computed the
    // discounts whenever either panel gives one.)
    if (IsSeniorPWDDiscount && (isPharmaOptDiscountType || form.typeA))
        info.rate = kSeniorPWDShare * 100;
    // Placed after the senior share so that it wins over it: a ZUL line with a fixed price reports
    // rate 0 unless the senior option is chosen. The discount amount read from the grid is left as
    // it is.
    if (ClientName == "ZUL" && cell(row, kFixedPrice) != 0 && form.option != DiscountOption::SeniorCitizen)
        info.rate = 0;
    // PAWK stores the final rate as text in the type. Other clients store the first two characters
    // of the name, so "CF-SENIOR CITIZENS DISCOUNT" gives "CF".
    info.type = ClientName == "PAWK" ? numbers::plain(info.rate) : info.name.left(2);
    // Replaces the type just set, PAWK's included. The text is trimmed before it is cut, so
    // leading blanks do not use up the two characters. With no option chosen the result is a null
    // text, which textValue turns into an empty one for the procedure's parameter.
    if (PharmaSwitches().Switch13()) {
        if (isPharmaOptDiscountType)
            info.type = form.option == DiscountOption::SeniorCitizen ? QStringLiteral("CF")
                : form.option == DiscountOption::Others              ? form.othersText.trimmed().left(2)
                                                                     : QString();
        else
            info.type = form.classText.trimmed().left(2);
    }
    return info;
}

// Every line is still an item of the dispensing location before anything is written.
bool CashEntry::linesStillFound()
{
    // Row 0 is the heading, so lines start at 1 and the number in the message is the row number.
    // Rows without a code are skipped, and the first missing item ends the search.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        const QString code = text(r, kCode);
        if (code.trimmed().isEmpty() || searchItem(code.trimmed()))
            continue;
        msgBox("Line " + QString::number(r) + " (" + code.trimmed() +
                   ") is no longer an item of this location. Nothing was saved.",
               BoxIcon::Exclamation);
        return false;
    }
    return true;
}

// Returns true only after the commit. A false from a check means nothing was sent; a false from
// the catch means the transaction was dropped. In both cases the method does not clear the form,
// so the clerk's entries stay for another try. Clearing and logging belong to Save.
bool CashEntry::SaveAssessment(bool print)
{
    using namespace mdlMain;
    // The checks, in order; nothing is written and no number taken when one fails.
    if (!ValidateQuantity())
        return false;
    std::optional<QString> approval;
    // The approval's text, when one is given, replaces the current user as the id the lines and
    // print rows are written under.
    if (IsHasValidation) {
        approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            InfoBox("Invalid Password.");
            return false;
        }
    }
    // The heading row is taken off before comparing: a grid of 31 rows counts as empty when
    // BlankRows gives 30.
    if (BlankRows() == m_cells.Rows() - 1) {
        InfoBox("Item list empty.");
        if (focus)
            focus(Focus::Grid);
        return false;
    }
    if (!CanSave()) {
        InfoBox("Incomplete entry in line # " + NoSaveRows());
        if (focus)
            focus(Focus::Grid);
        return false;
    }
    if (ValidateZeroQuantity()) {
        msgBox(kZeroValue, BoxIcon::Critical, BoxButtons::Ok, "WARNING");
        return false;
    }
    if (!linesStillFound())
        return false;
    // The discounts are computed before any row is read, because GetRowDiscountInfo and the posted
    // amounts take their figures from the grid's cells. Skipping this could post discounts that no
    // longer match the class or percent on the form.
    if (form.typeA || isPharmaOptDiscountType)
        ComputeAllDiscounts();
    const QString user = approval.value_or(CurrentUserID);
    const QString name = form.patName;

    // The last gate before the database work. It stands after the checks, so an entry that fails
    // one of them does not get this far.
    if (!savefailure::mayRepeat(&m_kept))
        return false;
    db::Connection& c = conn();
    // Declared outside the try block because the assessment number is still needed after the
    // commit, for the member and the dialog.
    QString number;
    try {
        // The ID is carried to the print rows only if all four conditions hold. ColumnExists comes
        // last, so the table is asked about only when there is an ID to store.
        QString scpwdId;
        if (print && PharmaSwitches().Switch200() && !form.scpwdId.isEmpty() && ColumnExists("tbPharmaChargePrint", "SCPWDID"))
            scpwdId = form.scpwdId;
        const QString shift = QString::number(posting::defaultInstance<frmShift>().Shift());
        // Each line keeps what its slip prints, figures and header, so that a reprint prints the
        // same (fixed column names, the values bound).
        QString keepSlip = "UPDATE BILLING.tbCashAssessment SET DiscountType = ?, DiscountRate = ?, Description = ?, "
                           "OrigUnitPrice = ?, VATAmount = ?, NetAmount = ?";
        QVariantList header;
        // Column and value are added in the same pass, so the question marks and the bound values
        // stay in step. Each line later binds 6 figures of its own, these 6 header values and the
        // 2 keys: 14 values for 14 marks. A new field in slipHeader needs a column here too.
        for (const auto& [field, value] : slipHeader()) {
            keepSlip += ", " + assessmentslip::column(field) + " = ?";
            header << value;
        }
        keepSlip += " WHERE RefNum = ? AND ItemID = ?";
        QList<std::pair<QString, double>> held;
        for (int r = 1; r < m_cells.Rows(); ++r)
            if (!text(r, kCode).isEmpty())
                held.append({text(r, kDescription), cell(r, kQuantity)});
        // Noted before the transaction opens, so the list of items and quantities is in place
        // whichever later statement fails.
        c.noteContents(savefailure::linesHeld(held), QStringLiteral("the list of unpaid assessments"));
        db::Transaction t(c);
        number = TakeAssessmentNumber(AssessmentCounter::Assessment, c);
        // Print rows already under this user, patient id and number are erased before the loop
        // adds its own, so that the slip does not list leftovers.
        if (print)
            ClearChargePrint(user, kPrintPatient, number);
        for (int r = 1; r < m_cells.Rows(); ++r) {
            const QString code = text(r, kCode);
            if (code.isEmpty())
                continue;
            // Rounds to whole hundredths, with ties going to the even one: 0.125 becomes 12.5,
            // then 12, and is posted as 0.12, while 0.375 becomes 37.5, then 38, and is posted as
            // 0.38.
            const double amount = numbers::roundHalfEven(GetRowAmount(r) * 100) / 100.0;
            const double unitPrice = GetRowUnitPrice(r);
            const DiscountInfo d = GetRowDiscountInfo(r);
            const bool vatExempt = CheckVATExempt(code);
            // The name loses its trailing blanks only; leading ones stay. The procedure takes the
            // discount rate as a whole number, so 12.5 is passed as 12, and the update after the
            // call stores the unrounded rate. The unit price here is the one GetRowUnitPrice
            // chose.
            QVariantMap values{{"@REFNUM", number},
                               {"@NAME", QString(name).remove(QRegularExpression("\\s+$"))},
                               {"@ITEMID", code},
                               {"@REVENUEID", "CS"},
                               {"@QUANTITY", cell(r, kQuantity)},
                               {"@AMOUNT", amount},
                               {"@DEPARTMENTID", QString("")},
                               {"@USERID", user},
                               {"@IDNUM", textValue(form.idNumber.trimmed())},
                               {"@HOSPNUM", textValue(form.hospNum.trimmed())},
                               {"@DOCTORID", textValue(form.doctorId)},
                               {"@UNITPRICE", unitPrice},
                               {"@DISCOUNT", d.discount},
                               {"@DISCOUNTTYPE", textValue(d.type)},
                               {"@DISCOUNTNAME", textValue(d.name)},
                               {"@CHECKERID", QString("")},
                               {"@SCNUMBER", textValue(form.scNumber.trimmed())},
                               {"@CARDNUM", QString("")},
                               {"@SHIFT", shift},
                               {"@CARDTYPEID", QString("")},
                               {"@CARDDISCOUNT", 0.0},
                               {"@CASHPRICE", 0.0},
                               {"@MDRP", cell(r, kFixedPrice)},
                               {"@KORVATA", form.korvata},
                               {"@GSISNUMBER", textValue(form.gsisNumber)},
                               {"@LOCATIONID", QString("")},
                               {"@DISCOUNTRATE", int(numbers::roundHalfEven(d.rate))}};
            // The line keeps what its slip prints, so that a reprint prints the same.
            const QString slipText = code.trimmed() + " - " + text(r, kDescription);
            // The VAT figure is kept for the line and the print row only when the senior/PWD
            // discount applies; otherwise both get 0.
            const double vat = IsSeniorPWDDiscount ? cell(r, kVAT) : 0;
            // This call has to come first: the updates that follow find the line by the assessment
            // number and item code passed here. The code goes untrimmed to all of them, so that
            // the keys match.
            db::callProcedure(c, "Pharma_GlobalAssess", values);
            c.execute(keepSlip, QVariantList{d.type, numbers::plain(d.rate), slipText, cell(r, kUnitPrice), vat,
                                             cell(r, kAmount)}
                                    + header + QVariantList{number, code});
            // The exemption is marked on the saved line only when VATExemptSwitch is on. The print
            // row gets the exemption result either way.
            if (VATExemptSwitch && vatExempt)
                c.execute("UPDATE BILLING.tbCashAssessment SET VATExempt = 1 WHERE RefNum = ? AND ItemID = ?", {number, code});
            // The print row carries the same rounded amount, unit price and discount as the posted
            // line. Its discount code is the first two characters of the name, which can differ
            // from the stored type, as with PAWK. The MDRP figure is rounded to a whole number.
            AppendCharge(user, number, slipText, numbers::plain(cell(r, kQuantity)), amount, kPrintPatient, code,
                         unitPrice, d.discount, d.name.left(2), QString(), QString(), QString(), d.rate, vatExempt,
                         short(numbers::roundHalfEven(cell(r, kMDRP))), scpwdId, QString(), cell(r, kTaxable), vat,
                         cell(r, kUnitPrice), cell(r, kAmount));
        }
        t.commit();
    } catch (...) {
        // Whatever failed, the transaction is gone with it.
        savefailure::tell(platform::currentError());
        return false;
    }
    // Set only after the commit, so the slip and the user log name an assessment that was really
    // saved. The dialog also waits until now, so no transaction is open while the clerk reads it.
    AssessmentNumber = number;
    frmChargeSlipNumber dialog;
    dialog.setChargeslip(number);
    dialog.ShowModal();
    return true;
}

// Decides by the lines, not by the form: unless a line with a code has a discount above zero, the
// slip says "None" even when a class is selected. For a discounted sale with class "AB" and 10
// percent it gives "AB 10%".
QString CashEntry::slipDiscountName() const
{
    bool discounted = false;
    for (int r = 1; r < m_cells.Rows() && !discounted; ++r)
        discounted = !text(r, kCode).isEmpty() && cell(r, kDiscount) > 0;
    if (!discounted)
        return QStringLiteral("None");
    if (!mdlMain::isPharmaOptDiscountType) {
        // The class and the percent its lines took.
        const double rate = IsSeniorPWDDiscount ? kSeniorPWDShare * 100 : typedRate(form.percentText).value_or(0);
        return form.classText.trimmed() + " " + numbers::plain(rate) + "%";
    }
    switch (form.option) {
    case DiscountOption::None: return QStringLiteral("None");
    case DiscountOption::SeniorCitizen: return QStringLiteral("Senior Citizen");
    case DiscountOption::Others: return form.othersText;
    }
    // Reached only if the option holds a value outside the three cases above.
    return {};
}

// One list serves both uses: SaveAssessment stores it with each line and PrintAssessSlip prints
// from it, which keeps a reprint equal to the first slip. The names must stay upper case, because
// the slip looks its parameters up by upper-cased name. HOSPNUM carries the senior mark "CF" or
// nothing, not the patient's number.
QList<QPair<QString, QString>> CashEntry::slipHeader() const
{
    using namespace mdlMain;
    const bool senior = (form.typeA && discountCode(form.classText) == "CF") || form.option == DiscountOption::SeniorCitizen;
    return {{"HOSPNUM", senior ? QStringLiteral("CF") : QString("")},
            {"ROOM", form.korvata ? PatientRoomID : QString()},
            {"ENCODER", CurrentUserName},
            {"DOCTOR", form.doctor.trimmed()},
            {"DISCOUNTNAME", slipDiscountName()},
            {"POSITION", CurrentUserPosition}};
}

// Prints the assessment named by AssessmentNumber, so it must run after a successful
// SaveAssessment and before the form is cleared. It clears the form itself at the end.
void CashEntry::PrintAssessSlip()
{
    using namespace mdlMain;
    const QString path = GetReportPath("AssessSlip.rpt");
    CheckReportFile(path);
    QString plan;
    // Only whether the plan is empty matters below: any plan found adds the same " / Korvata" to
    // the name. The lookup by id number is skipped when the form is already marked.
    if (IsKorvata)
        plan = form.korvata ? QStringLiteral("Korvata") : GetHospitalPlan(form.idNumber.trimmed());
    form.printSaveEnabled = false;
    QString name = form.patName.trimmed();
    if (IsKorvata && !plan.isEmpty())
        name += " / Korvata";
    // The assessment number is entered as both REFNUM and @REFNUM, so a report parameter of either
    // name receives it.
    QHash<QString, QString> values{{"NAME", name},
                                   {"ADMNUM", "CASH"},
                                   {"ISSUEDBY", QString("")},
                                   {"TRANSTYPE", QString("")},
                                   {"INPUTUSERID", CurrentUserID},
                                   {"REFNUM", AssessmentNumber},
                                   {"HOSPITALNAME", HospitalCompany},
                                   {"HOSPITALADDRESS", HospitalAddress1},
                                   {"REMARKS", QString("")},
                                   {"@REFNUM", AssessmentNumber},
                                   {"USERID", CurrentUserID}};
    for (const auto& [field, value] : slipHeader())
        values.insert(field, value);
    std::shared_ptr<reportengine::Report> report = reportengine::Report::open(path);
    // Values are matched by trimmed, upper-cased name. A report parameter without an entry keeps
    // what it had, and an entry the report does not ask for is ignored.
    for (reportengine::ParameterField& field : report->parameterFields()) {
        const auto it = values.find(field.name().trimmed().toUpper());
        if (it != values.end())
            field.setCurrentValue(it.value());
    }
    repointReportTables(*report, "INVENTORY");
    bool printedFromWindow = false;
    // With Switch16 the slip opens in the view window, and Switch28 prints one copy before that.
    // The clickedPrint flag is read as soon as Show returns and decides whether the copies below
    // are still printed.
    if (PharmaSwitches().Switch16()) {
        if (PharmaSwitches().Switch28())
            report->printOut(false);
        frmView& view = frmView::defaultInstance();
        view.LoadReport(report);
        view.Show();
        printedFromWindow = view.clickedPrint;
    }
    if (!printedFromWindow) {
        // Runs when no window was used or when the window reported no print. A count of 0 prints
        // nothing.
        const int copies = GetChargeSlipCopies(false);
        for (int i = 0; i < copies; ++i)
            report->printOut(false);
    }
    ClearAll(true);
}

// Runs the form's checks from the cheapest to the ones that ask the clerk, then saves, prints,
// logs and clears. The first failing check returns false with the form left as typed, and where a
// box is at fault the focus moves to it.
bool CashEntry::Save(bool print)
{
    using namespace mdlMain;
    // An earlier save still waiting for its outcome has to be settled before this entry is looked
    // at.
    if (!savefailure::settleFirst(&m_kept))
        return false;
    if (!checkDiscountType())
        return false;
    if ((form.typeA || isPharmaOptDiscountType) && discountRateRefused())
        return false;
    // "CASH" is the walk-in box's own word, no name, whatever shows as nothing around it.
    if (ClientName == "BRIX" && (IsBlankText(form.patName) || VisibleText(form.patName) == "CASH")) {
        msgBox("Enter Patient's Name", BoxIcon::None);
        if (focus)
            focus(Focus::NameBox);
        return false;
    }
    // Catches an in-patient or out-patient sale for which no registered patient was picked, and
    // sends the clerk to the id box.
    if (form.patName.isEmpty() && (form.inPatient || form.outPatient)) {
        msgBox("Incomplete Data. Please search registered patient.", BoxIcon::Information, BoxButtons::Ok, "Message");
        if (focus)
            focus(Focus::IdBox);
        return false;
    }
    if (ClientName == "GASKOLM" && IsBlankText(form.patName)) {
        msgBox("Please inser value for Patient/Business Name before saving.", BoxIcon::Information, BoxButtons::Ok,
               "MESSAGE");
        if (focus)
            focus(Focus::NameBox);
        return false;
    }
    // Every engine keeps the texts the clerk typed as typed, or none of them is saved (a
    // registered patient's name is the registry's, not typed).
    if (form.patNameEnabled && !TypedTextStorable("The name", form.patName)) {
        if (focus)
            focus(Focus::NameBox);
        return false;
    }
    if (!TypedTextStorable("The doctor's code", form.doctorId)) {
        if (focus)
            focus(Focus::DoctorBox);
        return false;
    }
    for (const auto& [what, typed] : {std::pair{"The SC number", form.scNumber}, {"The GSIS number", form.gsisNumber},
                                      {"The SC/PWD ID", form.scpwdId}})
        if (!TypedTextStorable(what, typed))
            return false;
    // Checked here as well as in SaveAssessment, so a zero entry stops the save before an approval
    // password is asked for.
    if (ValidateZeroQuantity()) {
        msgBox(kZeroValue, BoxIcon::Critical, BoxButtons::Ok, "WARNING");
        return false;
    }
    // Taken now because PrintAssessSlip clears the form before the log line is written.
    const QString buyer = form.patName.trimmed();
    if (!SaveAssessment(print))
        return false;
    if (print) {
        // The assessment is saved: a slip that cannot be printed is reprinted from the lists.
        try {
            // Only an AppError is caught. After it the log line and the clearing still follow,
            // since the assessment stands.
            PrintAssessSlip();
        } catch (const platform::AppError& e) {
            msgBox(e.description(), BoxIcon::Critical);
        }
    }
    Save_UserLog(QString(print ? "Saved and Print Assessment under Patient : " : "Saved Assessment under Patient : ") +
                 buyer + " | Assessment# : " + AssessmentNumber);
    // Covers the paths on which the slip did not clear the form: a save without printing, and a
    // print that failed partway.
    ClearAll(true);
    return true;
}

} // namespace cash
