#pragma once
// The in-patient manual posting's own logic, apart from its window: the patient found and
// accepted through the gates, the header it fills and the prices the rules give a line. The
// commits, the save and the print are the manual postings' shared ones; tests drive it
// without showing the window.
#include "posting/ManualPostingEntry.h"
#include <QColor>
#include <QString>
#include <optional>

namespace Tobrin { class Patient; }

namespace posting {

// The header's texts exactly as the window shows them (values behind one leading blank).
struct PostingHeader : SlipHeader {
    QString admission; // the patient box
    QString hospitalNumber;
    QString station;
    QString name;
    QString room;
    QString execPackage; // shown when not empty
    QString roomClass;
    QString markUp;
    bool roomClassShown = false;
    bool vip = false;
    bool korvata = false;

    // The admission the patient component loaded, with its VIP flag and executive package.
    void showAdmission(const Tobrin::Patient& record);
    // The admission's texts and the slip forecast emptied; the banners stay until the next
    // patient sets them.
    void clearAdmission();
    // The banners a find sets afresh for its patient: down until it is accepted.
    void clearBanners();
};

// The patient that passed the gates: what lines are priced and posted for.
struct AcceptedPatient {
    QString admission;
    QString hospitalNumber;
    QString stationId;
    QString roomNumber;
    double markUp = 0;
    bool cashBasisOnly = false;
    // The supervisor who let a billed account be charged; empty when no override was needed.
    QString overrideApprover;

    void takeAdmission(const Tobrin::Patient& record);
};

class InPatientEntry : public ManualPostingEntry {
public:
    explicit InPatientEntry(platform::FlexGrid& cells);

    // At the window's start: whether the item master has the Unrestricted column.
    void start();
    bool HasUnrestrictedColumn = false;

    PostingHeader header;
    const std::optional<AcceptedPatient>& patient() const { return m_patient; }
    bool CashBasisOnly() const { return m_patient && m_patient->cashBasisOnly; }

    // Finds the admission in the patient box (the admission picker first when the text is no
    // number) and runs the gates. Only an accepted patient can be charged; any other outcome
    // but Nothing and Kept forgets the patient and every text and banner that showed it.
    Find find(const QString& boxText);

    // Whether the current item may be charged to the accepted patient.
    bool ProceedCharge() override;
    // The line amount rule: quantity × unit price, with the station's surcharge.
    QString lineAmount(double quantity, double unitPrice) const override;

    // The VIP banner's next background colour.
    static QColor nextVipColour(const QColor& current);

protected:
    bool hasPatient() const override { return m_patient.has_value(); }
    QString patientKey() const override { return m_patient ? m_patient->admission : QString(); }
    QString patientName() const override { return header.name; }
    QString unitPrice(const QString& code, bool replacement) override;
    QString verifierFor(const std::optional<QString>& approval) const override;
    void completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target) override;
    SavedSlip savedSlip(const QString& patientId, const QString& slipNumber) const override;
    QString reportFile() const override { return QStringLiteral("ChargeSlip.rpt"); }
    void forgetPatient() override { m_patient.reset(); }
    void clearHeader() override;

private:
    Find findAdmission(const QString& boxText);
    std::optional<AcceptedPatient> m_patient;
};

} // namespace posting
