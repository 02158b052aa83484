#pragma once
// The company-supplies windows apart from their view: supplies charged to an admission or an
// out-patient visit at the item's selling price plus the company mark-up the clerk types. The
// patient is chosen through the gates of the twin, the lines are entered and committed as in
// the manual postings, and the save posts each line to the stock card and once more as a
// company-supplies line with its mark-up, under one charge slip. Tests drive it headless.
#include "posting/InPatientEntry.h"
#include "posting/VisitChoice.h"
#include "shared/Numbers.h"
#include <QHash>
#include <QString>
#include <optional>

namespace company {

enum class Twin { InPatient, OutPatient };

// What sets the twins apart besides their headers.
struct TwinFacts {
    const char* owner;  // the window's name in error reports
    QString caption;
    QString postedCaption;
    QString reportFile;
};
const TwinFacts& factsOf(Twin twin);

// The title of the mark-up's notices.
inline const QString kMarkUpTitle = QStringLiteral("MARK-UP");

class CompanyEntry : public posting::ManualPostingEntry {
public:
    CompanyEntry(Twin twin, platform::FlexGrid& cells);

    Twin twin() const { return m_twin; }
    bool inPatient() const { return m_twin == Twin::InPatient; }

    // The header of the in-patient window and of the out-patient window; each window shows
    // its own.
    posting::PostingHeader admissionHeader;
    posting::OutPatientHeader visitHeader;

    // The mark-up box as the clerk typed it.
    QString markUpBox;
    // The window's part: the mark-up box focused after its refusal.
    std::function<void()> focusMarkUp;

    // In-patient: finds the admission in the box (the admission picker first when the text is
    // no number) and runs its gates; anything but Nothing and Kept forgets the patient and every
    // text that showed it.
    Find find(const QString& boxText);
    // Out-patient: the visit and the account, as the out-patient posting chooses them, with
    // this window's gate (open for late charges or registered today; an old visit reopened
    // for late charges with a supervisor's approval).
    posting::VisitChoice chooseVisit(const QString& boxText) { return m_visits.choose(boxText); }
    posting::AccountChoice chooseAccount(const QString& boxText) { return m_visits.chooseAccount(boxText); }
    // The header holds a master-patient record without a registered visit.
    bool NewVisit() const { return m_visits.visit() && m_visits.visit()->newVisit; }
    bool hasAcceptedPatient() const { return hasPatient(); }
    // The supervisor who let this patient be charged (a billed admission, an old visit
    // reopened for late charges), stamped on its lines; empty when none was asked.
    QString overrideApprover() const { return verifierFor(std::nullopt); }

    // A mark-up as the box must hold it: a plain number from 0 to 9999.99 with two decimals.
    static numbers::TypedField markUpField();
    static bool isMarkUp(const QString& text);
    // The unit price at the mark-up from the selling price rounded to cents: in-patient
    // "#########0.00", out-patient as a plain number (100.00 at 15: 115.00 and 115).
    static QString markedUpPrice(double sellingPrice, double markUp, bool inPatient);

protected:
    bool itemEntryAllowed() override;
    bool hasPatient() const override;
    QString patientKey() const override;
    QString patientName() const override { return inPatient() ? admissionHeader.name : visitHeader.name; }
    QString unitPrice(const QString& code, bool replacement) override;
    bool doctorCheckForSave(const QString& doctorBox) override;
    // These windows ask no supervisor when saving.
    bool asksValidation() const override { return false; }
    QString verifierFor(const std::optional<QString>& approval) const override;
    void completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target) override;
    SavedSlip savedSlip(const QString& patientId, const QString& slipNumber) const override;
    QString reportFile() const override { return factsOf(m_twin).reportFile; }
    void forgetPatient() override;
    void clearHeader() override;

private:
    Find findAdmission(const QString& boxText);
    Twin m_twin;
    std::optional<posting::AcceptedPatient> m_admission;
    posting::VisitChooser m_visits{*this, visitHeader};
    // The mark-up each item's price was worked out at, as typed; the line records it.
    QHash<QString, QString> m_markUps;
};

} // namespace company
