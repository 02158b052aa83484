#pragma once
// The out-patient manual posting's own logic, apart from its window: the visit chosen (an
// existing visit, or a new one for a patient known by the master record) with its gates, the
// account charged, the out-patient price rules, and what a posted line carries. The commits,
// the save and the print are the manual postings' shared ones; tests drive it without the
// window.
#include "posting/ManualPostingEntry.h"
#include "posting/VisitChoice.h"
#include <QString>
#include <optional>

namespace posting {

class OutPatientEntry : public ManualPostingEntry {
public:
    explicit OutPatientEntry(platform::FlexGrid& cells);

    OutPatientHeader header;
    const std::optional<ChosenVisit>& visit() const { return m_visits.visit(); }
    // The header holds a master-patient record without a registered visit.
    bool NewVisit() const { return visit() && visit()->newVisit; }

    using VisitChoice = posting::VisitChoice;
    // Chooses the visit in the visit box (the previous-visit picker when the component does
    // not find it), with its gates, the header, the slip forecast and the account look-up.
    VisitChoice chooseVisit(const QString& boxText);

    using AccountChoice = posting::AccountChoice;
    // The account charged, from the account box's text: "PERSONAL" when it is the patient's
    // hospital number, else a company through the company picker when the code names none.
    AccountChoice chooseAccount(const QString& boxText) { return m_visits.chooseAccount(boxText); }

    // The gross, discount and net labels from the grid's total and the discount box (a
    // percentage), the same whatever changed them: the gross as the total ("###0.00") and the
    // discount behind a blank, the net as "#######.00" with no blank.
    struct NetTotals {
        QString gross, discount, net;
    };
    static NetTotals netTotals(const QString& totalCharges, const QString& discountBox);
    // The header discount box's percent, read strictly (0 to 100, two decimals); a text that is
    // no such percent discounts nothing.
    static double typedPercent(const QString& box);
    // The same labels for a discount amount worked out elsewhere.
    static NetTotals netTotalsWith(const QString& totalCharges, double discount);

    // The unit price after a quantity commit: the fixed charge, HMO and VA prices again.
    void updatePriceOnCommit(int row) override;

protected:
    bool hasPatient() const override { return visit().has_value(); }
    QString patientKey() const override { return visit() ? visit()->visitId : QString(); }
    QString patientName() const override { return header.name; }
    QString unitPrice(const QString& code, bool replacement) override;
    bool doctorCheckForSave(const QString& doctorBox) override { return doctorAskedFor(doctorBox); }
    QString verifierFor(const std::optional<QString>& approval) const override { return approval.value_or(QString()); }
    void completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target) override;
    SavedSlip savedSlip(const QString& patientId, const QString& slipNumber) const override;
    QString reportFile() const override { return QStringLiteral("OPDChargeSlip.rpt"); }
    void forgetPatient() override { m_visits.forget(); }
    void clearHeader() override { m_visits.clearHeader(); }

private:
    VisitChooser m_visits{*this, header};
};

} // namespace posting
