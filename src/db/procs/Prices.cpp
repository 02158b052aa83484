// Item prices per location and the patient facts that choose among them.
#include "db/Procedures.h"

namespace db {
namespace {

// The patient's own column from the admission (numeric id) or the out-patient visit; an id
// lives in only one of the two tables. Binds the id twice.
QString patientColumn(const QString& column)
{
    return "(SELECT " + column + " FROM PATIENT_DATA.tbPatient WHERE IDNum = ? UNION ALL SELECT " + column +
           " FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ? LIMIT 1)";
}

// Columns of the item's stock row at the location.
Recordset atLocation(ProcCall& c, const QString& columns)
{
    return c.conn.query("SELECT " + columns + " FROM tbInvent WHERE ItemID = ? AND LocationID = ?",
                        {c.text("@ItemID"), c.text("@LocationID")});
}

const ProcParam kItem{"@ItemID", QMetaType::QString, 20};
const ProcParam kLocation{"@LocationID", QMetaType::QString, 10};
const ProcParam kPatient{"@IDNum", QMetaType::QString, 15};

} // namespace

void registerProcs_Prices(ProcedureRegistry& r)
{
    // The item's in-patient, out-patient and company selling prices at the location; the room
    // (or "OP") is taken for the call's sake, the prices are the location's.
    r.add("Drug_GetCSPrice", {kItem, kLocation, {"@RoomID", QMetaType::QString, 10}}, [](ProcCall& c) {
        return atLocation(c, "SellingPriceIn, SellingPriceOut, CompanyPrice");
    });

    // The company account the admission or visit is charged to.
    r.add("Pharma_GetCompany", {kPatient}, [](ProcCall& c) {
        const QString id = c.text("@IDNum");
        return c.conn.query("SELECT AccountNum AS Company FROM PATIENT_DATA.tbPatient WHERE IDNum = ? "
                            "UNION ALL SELECT AccountNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?",
                            {id, id});
    });

    // The class of the patient's company account ("P" for an HMO).
    r.add("Radiology_CheckIfHMO", {kPatient}, [](ProcCall& c) {
        const QString id = c.text("@IDNum");
        return c.conn.query("SELECT Class FROM Build_File.tbCoCompany WHERE AccountNum = " + patientColumn("AccountNum"),
                            {id, id});
    });

    // The item's HMO price at the location.
    r.add("PharmaDalvo_GetHMOPrice", {kItem, kLocation}, [](ProcCall& c) {
        return atLocation(c, "HMOPrice");
    });

    // The item's VA selling price at the location, the same for every VA patient.
    r.add("sp_Inv_GetVAPrice", {kPatient, kItem, kLocation}, [](ProcCall& c) {
        return atLocation(c, "VASellingPrice");
    });

    // Whether the patient's master record is in the foundation (Korvata) category.
    r.add("sp_Bui_GetKorvataPatient", {kPatient}, [](ProcCall& c) {
        const QString id = c.text("@IDNum");
        return c.conn.query("SELECT Korvata FROM PATIENT_DATA.tbMaster WHERE HospNum = " + patientColumn("HospNum"),
                            {id, id});
    });

    // The item's foundation price at the location.
    r.add("PharmaDalvo_GetKorvataPrice", {kItem, kLocation}, [](ProcCall& c) {
        return atLocation(c, "KorvataPrice");
    });
}

} // namespace db
