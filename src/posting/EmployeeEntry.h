#pragma once
// The employee's supplies' own logic, apart from its window: the employee chosen (a registered
// visit, one registered on the spot through the employee list, or a patient known by the master
// record whose visit the save opens), the account charged with its check against the employee,
// and the slip forecast. The commits of a line are the manual postings' shared ones; tests drive
// it without the window.
#include "posting/EntryGrid.h"
#include "posting/ManualPostingEntry.h"
#include "posting/OutPatientEntry.h"
#include "posting/OutPatientTexts.h"
#include <QString>
#include <functional>
#include <optional>

namespace posting {

// The employee grid's columns after the manual posting ones.
enum EmployeeColumn : int {
    kTypeAMark = 9,     // "*" on a line that carries a Type A discount
    kTypeADiscount = 10,
    kUndiscounted = 11, // the line's amount before its Type A discount
};

// The manual posting table with the three Type A columns.
EntryTable employeePostingTable();

// One entry of the hospital's Type A discount list; ID 0 is "(NONE)".
struct TypeAEntry {
    QString DiscountRate; // the text the list shows
    double Discount = 0;
    QString DiscountCode;
    int ID = 0;
};

// The header's texts exactly as the window shows them (values behind one leading blank).
struct EmployeeHeader : SlipHeader, OutPatientTexts {
    QString accountCode; // the account box
    QString accountName;
    QString dateEmployed;
};

class EmployeeEntry : public ManualPostingEntry {
public:
    explicit EmployeeEntry(platform::FlexGrid& cells);

    EmployeeHeader header;
    const std::optional<ChosenVisit>& employee() const { return m_employee; }
    // The header holds a master-patient record whose visit is still to be registered.
    bool NewVisitPending() const { return m_employee && m_employee->newVisit; }
    // The account that passed the check for this employee; empty when none did.
    QString chargedAccount() const { return m_account; }

    enum class EmployeeChoice {
        Nothing,    // nothing chosen (pickers and list closed): the window stays as it was
        Kept,       // the clerk kept the lines of the employee on screen
        NotFound,   // the visit is not known: the employee is forgotten
        Registered, // a registered visit: the account is chosen next
        Master,     // a master patient: the account is chosen at once
    };
    // Chooses the employee from the OPD box's text: a known visit, else the previous-visit
    // picker, else the employee list with the box's text as its search.
    EmployeeChoice chooseEmployee(const QString& boxText);

    enum class AccountChoice { Chosen, Cancelled, NotFound, NotTheEmployees };
    // The account charged, from the account box's text (the account picker when the box names
    // none). Only the employee's own account is accepted.
    AccountChoice chooseAccount(const QString& boxText);
    // The account box was retyped: the account must be chosen and checked again.
    void accountRetyped();
    // The save's check: the box still names the account that passed for this employee, and it
    // is still the employee's. False shows why and forgets the account: it is chosen again.
    bool accountForSave(const QString& boxText);

    // The window's part of a save: the account and percent boxes' texts as they stand, and
    // their focus.
    std::function<QString()> accountBox;
    std::function<void()> focusAccountBox;
    std::function<QString()> percentBox;
    std::function<void()> focusPercentBox;
    // The header discount credited to billing with the slip, and the code of the Type A entry
    // applied (empty: none).
    double headerDiscount = 0;
    QString discountCode;

    // The Type A list, the highest percent first, with "(NONE)".
    QList<TypeAEntry> DiscountList;
    void InitDiscountsList();
    // The list's entry of that ID; "(NONE)" when there is none.
    TypeAEntry discountEntry(int id) const;
    // Type A ticked or cleared; clearing takes every Type A discount back.
    void setTypeA(bool ticked);
    bool typeATicked() const { return m_typeATicked; }
    // Applies the entry to every priced line, and to each line priced while it stays applied;
    // returns the percent for the header percent box. Nothing is applied unless Type A is ticked.
    QString applyTypeA(int id);
    const std::optional<TypeAEntry>& appliedTypeA() const { return m_applied; }
    // Takes every Type A discount back: each marked line gets its undiscounted amount again.
    void RemoveDiscounts();
    // A line's price was changed in the grid: its undiscounted amount and discount follow.
    void priceChanged(int row) { amountWritten(row); }
    // The amount a posted line carries on the stock card: the line's amount; JEM_old charges
    // the in-patient price less the discount off its net of 12 % VAT.
    static double postedAmount(const QString& client, double quantity, double unitPrice, double lineAmount,
                               double sellingPriceIn, double discountPercent);
    // The header discount box's percent, as last read.
    double discountPercent = 0;
    // The percent box read strictly: empty is no discount, a percent from 0 to 100 with two
    // decimals at most is taken, and anything else (150, 100113, 1.555, text) is none.
    static std::optional<double> typedPercent(const QString& box);
    // The percent box as it stands holds a percent: false after the window's message, the focus
    // back in the box.
    bool percentTaken();
    // The header's totals from the grid's total and the percent box, as the out-patient
    // window shows them; they also set the discount the save credits. While Type A is applied
    // they are the lines' own: the undiscounted gross, the lines' discounts and their net. A box
    // that holds no percent leaves the discount and the net empty and credits nothing.
    OutPatientEntry::NetTotals totals(const QString& totalCharges, const QString& percentBox);

protected:
    // An employee's supplies may be taken in parts of a unit (1.5).
    int quantityDecimals() const override { return 2; }
    bool hasPatient() const override { return m_employee.has_value(); }
    QString patientKey() const override { return m_employee ? m_employee->visitId : QString(); }
    QString patientName() const override { return header.name; }
    QString unitPrice(const QString& code, bool replacement) override;
    void amountWritten(int row) override;
    // A substitute's quantity is typed again for it.
    bool substituteQuantityRetyped() const override { return true; }
    // The employee's supplies name no doctor: the save checks the account charged instead, and
    // reads the percent box as it stands.
    bool doctorCheckForSave(const QString&) override;
    bool doctorCheckForPrint(const QString&) override { return true; }
    QString verifierFor(const std::optional<QString>& approval) const override;
    void addSlipValues(mdlMain::ChargeSlipValues& values) const override;
    // The employee's slip: the preview while switch 99 is on, printed unless the clerk printed
    // it from there.
    bool outputSlip(const std::shared_ptr<reportengine::Report>& report) override;
    void completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target) override;
    SavedSlip savedSlip(const QString& patientId, const QString& slipNumber) const override;
    QString reportFile() const override { return QStringLiteral("OPDChargeSlip_Emp.rpt"); }
    void forgetPatient() override;
    void clearHeader() override;

private:
    void clearAccount();
    // No discount carries over to another employee or entry.
    void clearDiscounts();
    // The applied Type A discount on one priced line.
    void discountLine(int row);
    double columnSum(int col) const;
    // The account on the employee's master record, as it is now.
    QString employeesAccount() const;
    std::optional<ChosenVisit> m_employee;
    QString m_account;
    bool m_typeATicked = false;
    std::optional<TypeAEntry> m_applied;
};

} // namespace posting
