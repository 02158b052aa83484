#pragma once
// The demo hospital with the oxygen windows' components connected, the slips they show
// recorded, and the oxygen records read back.
#include "DemoHospital.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/PickList.h"
#include "components/clsDrug.h"
#include "components/clsOxygen.h"
#include "components/clsOxygenList.h"
#include "components/patientlist.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include "shared/frmShift.h"
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include <QLineEdit>

class OxygenFixture : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        using testsupport::connected;
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        mdlMain::PatientComponent = connected<Tobrin::Patient>();
        mdlMain::OutPatientComponent = connected<Yarrick::OPDPatient>();
        mdlMain::DrugComponent = connected<Selvak::clsDrug>();
        testsupport::connectOxygenDesk();
        // Each report shown as "number value": the patient of 8, tank/item of 25, else the slip.
        platform::setModalHandler("frmView", [this](QDialog&) {
            const frmView& v = frmView::defaultInstance();
            const QString value = v.WhatReport == 8 ? v.IDnumber : v.WhatReport == 25 ? v.TankNum + "/" + v.ItemID : v.Chargeslip;
            reports << QString("%1 %2").arg(v.WhatReport).arg(value);
            return 0;
        });
    }
    // The fourteen values of the slip's record of that status, joined by "|".
    QString stored(const QString& refNum, const QString& status)
    {
        const db::Recordset rs = conn().query(
            "SELECT IdNum, RefNum, ItemID, InitialReading, LastReading, Consumed, Quantity, Amount, TankNum, Spare, UserID, "
            "Shift, Room, ChargeCode FROM tbDalvoOxygen WHERE RefNum = ? AND Status = ?",
            {refNum, status});
        QStringList values;
        for (int i = 0; !rs.isEmpty() && i < rs.fieldCount(); ++i)
            values << rs.value(i).toString();
        return values.join('|');
    }
    // The session's employee code in place of %U.
    static QString withUser(QString values) { return values.replace("%U", mdlMain::SessionUser->employeecode()); }
    QStringList reports;
};
