/*
 * Fills a database with one fixed set of hospital demo data, so that the desk's windows, work
 * lists and reports have rows to show. fill() runs the steps below one after another inside a
 * single transaction, and the connection is what they share. Rows point at each other by plain
 * text ids typed in several functions, so an id changed in one has to be followed through the
 * others. Some steps read or update what an earlier one wrote: the stock card and the packages
 * take their prices from the stock rows, and the product classes are set on items already there.
 * Dates are mostly counted back from the server's current day, so the data looks recent whenever
 * it is loaded.
 */
#include "DemoHospital.h"
#include "components/modEncryption.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include <cmath>
#include <tuple>

namespace demohospital {
namespace {
// Used only when the workstation lacks a password key or a starting value; settings already there
// win over this pair.
const QString kDemoKey = QStringLiteral("KVRLTEMWQZAPD");
// The client whose own windows the desk shows: with TAV the company supplies are among them.
const char* const kClientCode = "TAV";
// Goes together with kDemoKey: employees() replaces both settings or neither, so a demo value is
// not mixed with one the workstation already had.
constexpr int kDemoStartingValue = 0x5A;

// Writes the settings rows and the discount tables. Two of the settings tables here are named
// tbHospitalInfo with a schema in front, PATIENT_DATA and BILLING, and a third has no schema; they
// are separate tables with different columns.
void profile(db::Connection& c)
{
    // The values are bound by position, so a column added to the list needs its value at the same
    // place in the braces.
    c.execute("INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, Address1, Address2, ClientName, AllowZeroOnHand, "
              "AllowPriceChange, isPharmaOptDiscountType, isMarkUpGroup, Seafarer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"Riverside General Hospital", "14 Harbour Road, Yelmont", "Tel. 555-0142", kClientCode, 0, 0, 0, 0, 0});
    // Rooms of a class with a mark-up charge their supplies above the in-patient price.
    c.execute("INSERT INTO tbHospitalInfo (isSocializePricing, IsSeparateER, IsDalvoPackageRequest, PresetDiscPercent, "
              "IsKorvata, IsHasValidation, IsHasAutoDetectShift, IsHasHMOMarkup) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {1, 0, 0, 0, 0, 0, 0, 0});
    // This flag is written as the text "0", while the switches in the rows above are written as
    // numbers.
    c.execute("INSERT INTO BILLING.tbHospitalInfo (ActivateCashierRegularVATDeduction) VALUES (?)", {"0"});
    // The senior citizen rate of 20 is typed here, in tbPharmaOptions below and again as the rate
    // of type CF; nothing derives one from another, so a new rate has to be entered in each.
    c.execute("INSERT INTO tbPharmaDiscountType (SeniorCitizen, Cash, Employee, VAT) VALUES (?, ?, ?, ?)", {20, 0, 10, 12});
    c.execute("INSERT INTO tbPharmaOptions (SeniorCitizenDiscount) VALUES (?)", {20});
    // The Type A discounts granted to staff; the code is the billing revenue the credit goes to.
    const struct {
        double discount;
        const char* name;
        const char* code;
        // 1 for the three grants to staff and 0 for SUPPLIER, which gives the table a row that a
        // filter on Type A must leave out.
        int typeA;
    } discounts[] = {
        {10, "EMPLOYEE", "ED", 1},
        {20, "MEDICAL STAFF", "MS", 1},
        {50, "MANAGEMENT", "MG", 1},
        {5, "SUPPLIER", "SP", 0},
    };
    for (const auto& d : discounts)
        c.execute("INSERT INTO tbPharmaDiscounts (Discount, DiscountName, DiscountCode, TypeA) VALUES (?, ?, ?, ?)",
                  {d.discount, d.name, d.code, d.typeA});
    // The discount types a cash buyer may be given, with the rate each brings.
    const struct {
        // Written as RevenueID in tbCoRevenueCode and as DiscountCode in tbCoDiscountRates, so it
        // is what joins the name of a type to its rate.
        const char* code;
        const char* name;
        double rate;
    } types[] = {
        {"CZ", "CASH DISCOUNT", 10},
        {"CF", "SENIOR CITIZENS DISCOUNT", 20},
        {"PW", "PWD DISCOUNT", 20},
        {"ED", "EMPLOYEE DISCOUNT", 10},
    };
    // Each type takes two rows: the first names it as a revenue code, the second gives its rate.
    for (const auto& t : types) {
        c.execute("INSERT INTO Build_File.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {t.code, t.name, "D", "Y", "Y", "A"});
        // RevenueID means something else here than in the insert above: it is "CS", the revenue
        // the rate applies to, while the type's own code sits in DiscountCode.
        c.execute("INSERT INTO Build_File.tbCoDiscountRates (DiscountCode, RevenueID, Rate, ChargeAtCost) VALUES (?, ?, ?, ?)",
                  {t.code, "CS", t.rate, 0});
    }
}

void switches(db::Connection& c)
{
    const struct {
        // Joined into the SQL text below, because a placeholder can stand for a value but not for
        // a table name. It must therefore stay a literal of this list and not come from input.
        const char* table;
        const char* key;
        int value;
        const char* description;
    } rows[] = {
        {"tbPharmaSwitch", "10", 1, "Critical stocks alert"},
        {"tbPharmaSwitch", "11", 0, "Expiring stocks alert"},
        {"tbPharmaSwitch", "22", 0, "Charge slip counter per admission"},
        {"tbInvSwitch", "89", 0, "Item price per admission"},
        // A workstation without a printer still sees every slip: each slip, memo and reprint
        // opens in the report window first, where the clerk prints or exports it.
        {"tbInvSwitch", "97", 1, "Preview the charge slip"},
        {"tbInvSwitch", "99", 1, "Preview the request slip, memo and reprint"},
        {"tbPharmaSwitch", "16", 1, "Preview the assessment slip"},
        {"tbInvSwitch", "103", 0, "HMO mark-up price"},
        {"tbInvSwitch", "104", 0, "VA selling price"},
        {"tbInvSwitch", "106", 1, "VAT exemption"},
    };
    // The two switch tables have the same three columns, so one statement serves both. The key is
    // bound as text and the value as a number.
    for (const auto& r : rows)
        c.execute(QString("INSERT INTO ") + r.table + " (IDKey, KeyValue, Description) VALUES (?, ?, ?)",
                  {r.key, r.value, r.description});
}

// Adds the three people who can sign in. Their passwords are stored scrambled with the key and
// starting value settled first, so the rows match the settings of the workstation that ran the
// fill.
void employees(db::Connection& c)
{
    // The password administration's scheme: keep the workstation's key when it has one.
    std::optional<QString> key = modEncryption::PasswordKey();
    std::optional<int> start = modEncryption::StartingValue();
    // The scramble needs both settings, so one missing is treated like both missing. A workstation
    // with a key but no starting value gets its key replaced too.
    if (!key || !start) {
        modEncryption::setPasswordSettings(kDemoKey, kDemoStartingValue);
        // The local copies follow the settings just made, so both optionals hold a value when the
        // loop dereferences them, whichever way the test above went.
        key = kDemoKey;
        start = kDemoStartingValue;
    }
    const struct {
        // Later steps repeat these ids as text: 1001 is the clerk who owns the desk's rights row,
        // the assessments and the stock card lines, and 2001 is the cashier on the receipts.
        // Renumbering here means renumbering there.
        const char* id;
        // Plain text in this list only; the loop passes it through ScrambleText, so what reaches
        // the column depends on the key and starting value in use.
        const char* password;
        const char* department;
        const char* right1;
        const char* right2;
        const char* last;
        const char* first;
        const char* middle;
        const char* position;
    } rows[] = {
        {"1001", "SUPPLY1", "76", "", "", "SANTOS", "MARIA", "LOPEZ", "SUPPLY CLERK"},
        {"9001", "SUPER9", "15", "A", "S", "REYES", "ANTONIO", "CRUZ", "SUPERVISOR"},
        {"2001", "CASH21", "12", "", "", "LIM", "GRACE", "TAN", "CASHIER"},
    };
    for (const auto& r : rows)
        c.execute("INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, Password, departmentid, Right_Code1, Right_Code2, "
                  "LastName, FirstName, MiddleName, Position) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {r.id, modEncryption::ScrambleText("E", *key, r.password, *start), r.department, r.right1, r.right2,
                   r.last, r.first, r.middle, r.position});
}

// Sets up the locations, units and suppliers first, then the items that name them. An item has one
// row in tbInvMaster for what it is, and one in tbInvent per location for its stock and prices.
void items(db::Connection& c)
{
    // Location 21 is the one later steps read prices from, by its id as text. Without its stock
    // rows their INSERT ... SELECT statements would find nothing to copy.
    c.execute("INSERT INTO tbInvLocation (LocationID, Location, LocationType) VALUES (?, ?, ?)",
              {"21", "GENERAL CENTRAL SERVICE", "CS"});
    // The second location carries the same items at the same prices, with a quarter of the stock.
    c.execute("INSERT INTO tbInvLocation (LocationID, Location, LocationType) VALUES (?, ?, ?)",
              {"136", "O.R. CENTRAL SERVICE", "CS"});
    // Only the first element spells out std::pair; it fixes the element type of the list, and the
    // bare braces after it are converted to that type. The loops over tuples further down work the
    // same way.
    for (const auto& [id, name] : {std::pair{"PC", "PIECE"}, {"BX", "BOX"}, {"RL", "ROLL"}, {"PR", "PAIR"}, {"BT", "BOTTLE"}})
        c.execute("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES (?, ?)", {id, name});
    c.execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES (?, ?)", {"S01", "EASTPORT MEDICAL SUPPLY CO."});
    c.execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES (?, ?)", {"S02", "HARBOUR SURGICAL TRADING"});

    const struct {
        const char* id;
        const char* name;
        const char* desc;
        const char* unit;
        const char* supplier;
        // Must not be zero, because the mark-ups are worked out by dividing by it. It fills
        // ListCost on the item, and AverageCost and RateA on the stock rows.
        double cost;
        // The in-patient price. The request lines in workQueue() and the prices of the cash
        // assessments repeat it by hand, so a change here has to be made there as well.
        double priceIn;
        // The out-patient price, written to both SellingPriceOut and OPRate.
        double priceOut;
        // The stock at location 21. Two items are set below their minimum on purpose of the data:
        // 100110 has 8 against 10, and 100114 has none, which gives the critical stocks alert,
        // switched on in switches(), something to find.
        double onHand;
        // Also gives the maximum, ten times as much: a minimum of 100 becomes a maximum of 1000.
        // Both locations get the same two levels.
        double minimum;
        const char* expiry;
    } rows[] = {
        {"100101", "GAUZE PAD", "4 X 4 STERILE, 12 PLY", "PC", "S01", 2.50, 5.00, 4.50, 800, 100, "2028-06-30"},
        {"100102", "COTTON BALLS", "100 PCS PER PACK", "BX", "S01", 28.00, 55.00, 50.00, 120, 20, "2029-01-31"},
        {"100103", "ADHESIVE TAPE", "1 INCH X 10 YDS", "RL", "S01", 35.00, 70.00, 63.00, 60, 15, "2028-12-31"},
        {"100104", "SURGICAL GLOVES", "STERILE, SIZE 7", "PR", "S02", 18.00, 38.00, 34.00, 400, 50, "2027-09-30"},
        {"100105", "EXAMINATION GLOVES", "NON-STERILE, MEDIUM, 100S", "BX", "S02", 210.00, 380.00, 350.00, 25, 5, "2028-03-31"},
        {"100106", "DISPOSABLE SYRINGE", "3 ML WITH NEEDLE G23", "PC", "S01", 4.00, 9.00, 8.00, 1500, 200, "2029-05-31"},
        {"100107", "DISPOSABLE SYRINGE", "5 ML WITH NEEDLE G23", "PC", "S01", 5.00, 11.00, 10.00, 900, 200, "2029-05-31"},
        {"100108", "IV CANNULA", "G22, WITH INJECTION PORT", "PC", "S02", 22.00, 48.00, 44.00, 240, 40, "2028-08-31"},
        {"100109", "MACRODRIP IV SET", "ADULT, 15 DROPS/ML", "PC", "S02", 38.00, 82.00, 75.00, 180, 30, "2028-10-31"},
        {"100110", "FOLEY CATHETER", "2-WAY, FR 16", "PC", "S02", 45.00, 98.00, 90.00, 8, 10, "2028-02-29"},
        {"100111", "URINE BAG", "2000 ML WITH OUTLET", "PC", "S01", 30.00, 65.00, 60.00, 150, 25, "2029-03-31"},
        {"100112", "ALCOHOL", "70% ISOPROPYL, 500 ML", "BT", "S01", 60.00, 115.00, 105.00, 90, 20, "2027-12-31"},
        {"100113", "FACE MASK", "3-PLY SURGICAL, 50S", "BX", "S02", 95.00, 180.00, 165.00, 40, 10, "2028-11-30"},
        {"100114", "NASOGASTRIC TUBE", "FR 16, 125 CM", "PC", "S02", 40.00, 88.00, 80.00, 0, 10, "2028-07-31"},
    };
    for (const auto& r : rows) {
        // The short name fills BrandName, GenericName and ItemName alike, and the longer text goes
        // to ItemDesc. The barcode is "48" before the item id, so 100101 gets 48100101; the
        // QString around "48" is needed because two C strings cannot be added.
        c.execute("INSERT INTO tbInvMaster (ItemID, Barcode, ItemDesc, BrandName, GenericName, UnitOfMeasureID, ItemTypeID, "
                  "ItemStatus, ItemName, ListCost, SupplierID, SeniorCitizenDiscounted) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {r.id, QString("48") + r.id, r.desc, r.name, r.name, r.unit, "CS", 0, r.name, r.cost, r.supplier, 1});
        // The location is wrapped in a QString so that its text is compared and not its address.
        // For 100101, location 21 gets 800 on hand and 136 gets 200. The mark-ups are percentages
        // over cost: 5.00 on 2.50 gives 100, and 4.50 on 2.50 gives 80.
        for (const char* location : {"21", "136"})
            c.execute("INSERT INTO tbInvent (ItemID, LocationID, OnHand, MinStockLevel, MaxStockLevel, ItemStatus, "
                      "AverageCost, SellingPriceIn, SellingPriceOut, MarkupIn, MarkupOut, RateA, OPRate, ExpiryDate) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {r.id, location, QString(location) == "21" ? r.onHand : r.onHand / 4, r.minimum, r.minimum * 10, 0,
                       r.cost, r.priceIn, r.priceOut, (r.priceIn / r.cost - 1) * 100, (r.priceOut / r.cost - 1) * 100,
                       r.cost, r.priceOut, r.expiry});
    }
}

// Writes the people, then the doctors, room classes and rooms, and then the admissions and visits
// that name them. HospNum stands for the person and IDNum for one stay or visit, so a person can
// have several IDNum values.
void patients(db::Connection& c)
{
    // Taken from the server and not from the workstation, whose clock may show another day.
    const QDate today = db::serverNow().date();
    const struct {
        const char* hospNum;
        const char* last;
        const char* first;
        const char* middle;
        const char* sex;
        const char* birth;
        // Set by hand and not worked out from the birth date, so the two have to be kept in step:
        // it is 1 for the people born in 1951 and 1946.
        int senior;
    } people[] = {
        {"000451", "DELA PAZ", "ROBERTO", "GARCIA", "M", "1951-03-14", 1},
        {"000452", "VILLANUEVA", "CORAZON", "MENDOZA", "F", "1978-11-02", 0},
        {"000453", "AQUINO", "MIGUEL", "TORRES", "M", "1990-07-21", 0},
        {"000454", "NAVARRO", "ELENA", "BAUTISTA", "F", "1985-01-09", 0},
        {"000455", "MERCADO", "JOSE", "RAMOS", "M", "1946-05-30", 1},
    };
    for (const auto& p : people)
        c.execute("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, "
                  "Address, SeniorCitizen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {p.hospNum, p.last, p.first, p.middle, p.sex, p.birth, "SINGLE", "EASTPORT", p.senior});

    for (const auto& [id, last, first, specialty] :
         {std::tuple{"D014", "OCAMPO", "RAFAEL", "INTERNAL MEDICINE"}, {"D022", "SALAZAR", "TERESA", "GENERAL SURGERY"},
          {"D031", "BERNARDO", "LUIS", "PEDIATRICS"}})
        c.execute("INSERT INTO Build_File.tbCoDoctor (DoctorID, LastName, FirstName, Specialty) VALUES (?, ?, ?, ?)",
                  {id, last, first, specialty});
    c.execute("INSERT INTO Build_File.tbCoRoomClass (RoomClass, MarkUp) VALUES (?, ?)", {"WARD", 0});
    // Room 412 is the one room of this class, so admission 26001203 is the case in the data where
    // the room's mark-up comes into play; the other rooms are in WARD, with none.
    c.execute("INSERT INTO Build_File.tbCoRoomClass (RoomClass, MarkUp) VALUES (?, ?)", {"PRIVATE", 20});
    // Rooms 208 and 310 are not used by the admissions below, but by the stays that
    // stockCardHistory() and noticesAndPackages() add.
    for (const auto& [room, cls, station, description] :
         {std::tuple{"301", "WARD", "2A", "WARD, 4 BEDS"}, {"305", "WARD", "3B", "WARD, 4 BEDS"},
          {"412", "PRIVATE", "4C", "PRIVATE ROOM"}, {"208", "WARD", "2A", "WARD, 4 BEDS"}, {"310", "WARD", "3B", "WARD, 4 BEDS"}})
        c.execute("INSERT INTO Build_File.tbCoRoom (RoomID, RoomClass, StationID, Description) VALUES (?, ?, ?, ?)",
                  {room, cls, station, description});

    const struct {
        const char* idNum;
        const char* hospNum;
        int daysAgo;
        const char* room;
        const char* doctor;
    } admissions[] = {
        {"26001201", "000451", 3, "301", "D014"},
        {"26001202", "000452", 1, "305", "D022"},
        {"26001203", "000453", 0, "412", "D014"},
    };
    // DcrDate is left out, so these three patients are still in the hospital; the two stays that
    // stockCardHistory() adds do set it. The admission time is 8:15 on a day counted back from
    // today, so 3 means three days ago.
    for (const auto& a : admissions)
        c.execute("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AdmDate, RoomID, AccountNum, DoctorID, LateCharges) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {a.idNum, a.hospNum, db::toDbDateTime(QDateTime(today.addDays(-a.daysAgo), QTime(8, 15))), a.room,
                   "PERSONAL", a.doctor, 0});

    // The same two people also get an earlier stay in stockCardHistory(). Theirs are separate
    // IDNum values, 26001195 and 26001198, and the later of those stays ends today at 8:30, before
    // the visits open at 9:00.
    const struct {
        const char* idNum;
        const char* hospNum;
        const char* doctor;
    } visits[] = {
        {"454B", "000454", "D031"},
        {"455B", "000455", "D022"},
    };
    // A visit paid personally is charged to the patient's own hospital number, which the
    // out-patient windows read as "PERSONAL"; an admission keeps the word itself.
    for (const auto& v : visits)
        c.execute("INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AdmDate, AccountNum, DoctorID, LateCharges, ERNum) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {v.idNum, v.hospNum, db::toDbDateTime(QDateTime(today, QTime(9, 0))), v.hospNum, v.doctor, 0, 0});

    // Company accounts patients are charged to; class "S" is the hospital's own employees.
    for (const auto& [account, company, cls] :
         {std::tuple{"C100", "EASTPORT SHIPPING LINES", "C"}, {"C200", "MERIDIAN HEALTH PLAN", "H"},
          {"E001", "HOSPITAL EMPLOYEES", "S"}})
        c.execute("INSERT INTO Build_File.tbCoCompany (AccountNum, Company, Class) VALUES (?, ?, ?)", {account, company, cls});
    // A nurse of the hospital, charged her supplies on the employees' advances account.
    c.execute("UPDATE Build_File.tbCoCompany SET DateEmployed = ? WHERE AccountNum = ?", {"2019-06-03", "E001"});
    // The employee is tied to the account through AccountNum on her own master row, a column the
    // other people leave unset. She has neither an admission nor a visit.
    c.execute("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, "
              "Address, SeniorCitizen, AccountNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"000471", "REYES", "ANNA", "CRUZ", "F", "1992-04-18", "SINGLE", "EASTPORT", 0, "E001"});
}

// The clerk's rights at the desk, the nursing stations, the requests and returns they filed
// this morning and the cashier's assessments, so the work lists have work on them.
void workQueue(db::Connection& c)
{
    // Fourteen rights follow the employee id, all of them on. Only the clerk gets a row; the
    // supervisor and the cashier have none.
    c.execute("INSERT INTO tbDalvoUserSettings (EmployeeID, CanProcessRequest, CanAutoDispense, CanEmployeeMeds, "
              "CanManualPosting, CanPost, CanAdjust, CanList, CanDrugsInquiry, CanOxygenEntry, CanAssess, "
              "CanProcessAssessment, CanViewReport, canRevokeCash, canViewListofCorectedReports) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"1001", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});

    // The ids must match those already typed on the rooms in patients() and those on the requests
    // below. OPD is the station of the one request that comes from an out-patient visit.
    for (const auto& [id, name] : {std::pair{"2A", "WARD 2A - MEDICAL"}, {"3B", "WARD 3B - SURGICAL"},
                                   {"4C", "WARD 4C - PEDIATRICS"}, {"ER", "EMERGENCY ROOM"}, {"OPD", "OUT-PATIENT DEPARTMENT"}})
        c.execute("INSERT INTO Build_File.tbCoStation (StationID, Station) VALUES (?, ?)", {id, name});
    // The stations file their returns with the desk instead of returning supplies directly.
    c.execute("INSERT INTO STATION.tbNurseSetup (FIELD, value) VALUES (?, ?)", {"NoDirectReturnSupplies", "1"});

    const QDate today = db::serverNow().date();
    // Turns a number of days back and a time of day into the database's date text: at(1, 15, 20)
    // is yesterday at 15:20. The day is read once above, so the dates in this function agree with
    // each other.
    const auto at = [&](int daysAgo, int hour, int minute) {
        return db::toDbDateTime(QDateTime(today.addDays(-daysAgo), QTime(hour, minute)));
    };
    const struct {
        const char* idNum;
        const char* hospNum;
        const char* station;
        const char* item;
        int quantity;
        // The price for the kind of patient, copied from items(): the admissions use the
        // in-patient price, while 454B is charged 50.00 for 100102, its out-patient price, and not
        // 55.00.
        double price;
        int hour, minute;
        const char* nurse;
        const char* dosage;
        const char* remarks;
    } requests[] = {
        {"26001201", "000451", "2A", "100101", 10, 5.00, 7, 40, "N201", "", "For wound dressing"},
        {"26001201", "000451", "2A", "100106", 5, 9.00, 7, 40, "N201", "Q8H", ""},
        {"26001202", "000452", "3B", "100108", 2, 48.00, 8, 5, "N305", "", "Replace old line"},
        {"26001202", "000452", "3B", "100109", 1, 82.00, 8, 5, "N305", "", ""},
        {"26001202", "000452", "3B", "100114", 2, 88.00, 8, 5, "N305", "", "Out of stock at the ward"},
        {"26001202", "000452", "3B", "100104", 2, 38.00, 8, 5, "N305", "", "For the dressing change"},
        {"26001203", "000453", "4C", "100112", 1, 115.00, 8, 50, "N412", "", ""},
        {"26001203", "000453", "4C", "100111", 2, 65.00, 8, 50, "N412", "", "Night shift"},
        {"454B", "000454", "OPD", "100102", 1, 50.00, 9, 10, "N101", "", ""},
    };
    // Each requested item is a row of its own, with Amount holding the whole line and not the unit
    // price: 10 of 100101 at 5.00 gives 50.00. The two pieces of 100114 ask for an item with no
    // stock, so the list also holds a request the desk cannot fill.
    for (const auto& r : requests)
        c.execute("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Dosage, Quantity, "
                  "Amount, Remarks, UserID, RequestDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {r.idNum, r.hospNum, r.station, "CS", r.item, r.dosage, r.quantity, r.quantity * r.price, r.remarks,
                   r.nurse, at(0, r.hour, r.minute)});
    // A return waiting for the desk, told from the requests by revenue "CC" and isPosted 0. It
    // gives back one of the two rolls of 100103 on slip 108, hence qtyi 2, qtyr 1 and an amount of
    // 70.00. stockCardHistory() writes that slip later, and the two must agree on patient, item
    // and quantity.
    c.execute("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Amount, Remarks, UserID, "
              "RequestDate, ChargeSlip, qtyi, qtyr, CreditMemo, isPosted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"26001201", "000451", "2A", "CC", "100103", 70.00, "Unused, seal intact", "N201", at(0, 6, 55), "108", 2, 1,
               "2A-0031", 0});

    const struct {
        // Repeated on each line of an assessment, so these seven rows make five assessments;
        // CS000098 and CS000099 have two lines each.
        const char* refNum;
        const char* name;
        const char* item;
        int quantity;
        double price;
        int daysAgo, hour, minute;
        // "R" marks a revoked assessment and a null pointer one that stands. The insert also tests
        // it to decide whether RevokedBy and DateRevoked get a value.
        const char* status;
        const char* remarks;
    } assessments[] = {
        {"CS000097", "TORRES, LINDA", "100104", 2, 38.00, 1, 15, 20, nullptr, nullptr},
        {"CS000098", "GARCIA, PEDRO", "100113", 1, 180.00, 0, 8, 30, nullptr, nullptr},
        {"CS000098", "GARCIA, PEDRO", "100112", 1, 115.00, 0, 8, 30, nullptr, nullptr},
        {"CS000099", "REYES, JUAN", "100106", 10, 9.00, 0, 8, 45, nullptr, nullptr},
        {"CS000099", "REYES, JUAN", "100111", 1, 65.00, 0, 8, 45, nullptr, nullptr},
        {"CS000100", "SANTIAGO, ANA", "100105", 1, 380.00, 0, 9, 5, "R", "Buyer bought elsewhere"},
        {"CS000101", "CRUZ, MARIO", "100101", 20, 5.00, 0, 9, 15, nullptr, nullptr},
    };
    // A null pointer becomes an empty QVariant, so the column is left without a value instead of
    // getting a text. Only CS000100 has a status, so it alone also gets the clerk's id and today
    // at 9:40 as the time it was revoked, after its entry at 9:05.
    for (const auto& a : assessments)
        c.execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IdNum, "
                  "HospNum, TransDate, RecordStatus, remarks, RevokedBy, DateRevoked) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {a.refNum, a.name, a.item, "CS", a.quantity, a.quantity * a.price, "1001", "ASSESS", "CASH",
                   at(a.daysAgo, a.hour, a.minute), a.status ? QVariant(a.status) : QVariant(),
                   a.remarks ? QVariant(a.remarks) : QVariant(), a.status ? QVariant("1001") : QVariant(),
                   a.status ? QVariant(at(0, 9, 40)) : QVariant()});
    // The cashier has taken the money for two of them; the one from yesterday is issued.
    c.execute("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate, RecordStatus) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              {"0048207", "CASH", "CASH", "CS000097", "2001", at(1, 15, 32), "Y"});
    // No status on this one, so CS000098 is paid but not yet issued. With CS000097 issued,
    // CS000099 and CS000101 unpaid and CS000100 revoked, the assessments show each stage a clerk
    // meets.
    c.execute("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate, RecordStatus) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              {"0048213", "CASH", "CASH", "CS000098", "2001", at(0, 8, 41), QVariant()});
    // The slips of one assessment and of the issued receipt, as their saves left them.
    for (const auto& [item, description, quantity, price] :
         {std::tuple{"100106", "100106 - DISPOSABLE SYRINGE 3 ML WITH NEEDLE G23", 10, 9.00},
          {"100111", "100111 - URINE BAG 2000 ML WITH OUTLET", 1, 65.00}})
        c.execute("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IDNum, ItemID, Description, Quantity, Amount, UnitPrice, "
                  "Discount, TaxableAmount, VATAmount, OrigUnitPrice, NetAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?)",
                  {"1001", "CS000099", "CASH", item, description, quantity, quantity * price, price, quantity * price,
                   price, quantity * price});
    // UserID holds the workstation's name here and not an employee id. The amount is the whole
    // line of assessment CS000097, 2 pairs at 38.00.
    c.execute("INSERT INTO tbPharmaCashPrint (UserID, RefNum, ItemID, Description, Quantity, Amount) VALUES (?, ?, ?, ?, ?, ?)",
              {"WS01", "0048207", "100104", "SURGICAL GLOVES STERILE, SIZE 7", 2, 76.00});
    // A glove of yesterday's receipt came back on a credit advise the cashier has posted.
    c.execute("INSERT INTO BILLING.tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, PayeeName, ItemID, UnitPrice, Quantity, "
              "Amount, UserID, TransDate, RecordStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"CS", "CS0", "0048207", "TORRES, LINDA", "100104", 38.0, 1, 38.0, "1001", at(0, 8, 0), "P"});
}

// Product classes and packing for the product search.
void classifications(db::Connection& c)
{
    for (const auto& [id, name] : {std::pair{"DR", "DRESSINGS"}, {"IV", "IV THERAPY"}, {"PP", "PROTECTIVE WEAR"},
                                   {"DS", "DISPOSABLES"}, {"AN", "ANTISEPTICS"}})
        c.execute("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES (?, ?)", {id, name});
    // Covers the fourteen items of items(). An item added there needs a row here too, or it stays
    // without a class and packing.
    const struct {
        const char* id;
        const char* cls;
        const char* packing;
    } rows[] = {
        {"100101", "DR", "100 PCS/BOX"}, {"100102", "DR", "1 PACK"}, {"100103", "DR", "12 ROLLS/BOX"},
        {"100104", "PP", "50 PAIRS/BOX"}, {"100105", "PP", "1 BOX"}, {"100106", "DS", "100 PCS/BOX"},
        {"100107", "DS", "100 PCS/BOX"}, {"100108", "IV", "50 PCS/BOX"}, {"100109", "IV", "25 PCS/BOX"},
        {"100110", "DS", "10 PCS/BOX"}, {"100111", "DS", "10 PCS/BOX"}, {"100112", "AN", "1 BOTTLE"},
        {"100113", "PP", "1 BOX"}, {"100114", "DS", "10 PCS/BOX"},
    };
    // An UPDATE that matches no item changes nothing and reports no error, so this has to run
    // after items(), and a mistyped id would go unnoticed.
    for (const auto& r : rows)
        c.execute("UPDATE tbInvMaster SET ItemClassificationID = ?, Packing = ? WHERE ItemID = ?", {r.cls, r.packing, r.id});
}

// Two earlier admissions that have gone home, and ten days of charges, returns and a cash sale
// on the stock card, so the desk's reports have something to show.
void stockCardHistory(db::Connection& c)
{
    const QDateTime now = db::serverNow();
    const QDate today = now.date();
    const auto at = [&](int daysAgo, int hour, int minute) {
        return db::toDbDateTime(QDateTime(today.addDays(-daysAgo), QTime(hour, minute)));
    };
    // This stay ran from nine days ago to two days ago. The slips charged to it below, at 9, 8 and
    // 5 days back, have to stay inside that span.
    c.execute("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AdmDate, RoomID, AccountNum, DoctorID, LateCharges, DcrDate) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {"26001195", "000454", at(9, 14, 40), "208", "PERSONAL", "D031", 0, at(2, 11, 0)});
    // Admitted six days ago at 21:05, so the first slip of this stay is at 22:15 the same evening.
    // The discharge today at 8:30 comes after the clearance at 8:00 that noticesAndPackages()
    // writes.
    c.execute("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AdmDate, RoomID, AccountNum, DoctorID, LateCharges, DcrDate) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {"26001198", "000455", at(6, 21, 5), "310", "PERSONAL", "D022", 0, at(0, 8, 30)});
    // Expiring soon at the general central service.
    c.execute("UPDATE tbInvent SET ExpiryDate = ? WHERE ItemID = ? AND LocationID = ?",
              {db::toDbDate(today.addDays(40)), "100112", "21"});

    struct Line {
        const char* item;
        double quantity;
    };
    // One charge slip with its lines; the header values are repeated on each stock card row. The
    // returns below pick slips by their place in this array, so a new slip belongs at the end, as
    // 114 does although its date is earlier than its neighbours'.
    const struct Slip {
        int daysAgo;
        int hour;
        int minute;
        const char* idNum;
        const char* hospNum;
        const char* room;
        const char* refNum;
        // Decides which selling price a line is charged at and whether PatientType is "O" or "I".
        bool outPatient;
        // An initializer_list only points at its elements. Those braced in the array below live as
        // long as slips itself, but a Slip assembled from a temporary list and kept would point at
        // elements already gone.
        std::initializer_list<Line> lines;
    } slips[] = {
        {9, 16, 10, "26001195", "000454", "208", "101", false, {{"100108", 2}, {"100109", 1}, {"100106", 5}}},
        {8, 9, 25, "26001195", "000454", "208", "102", false, {{"100101", 20}, {"100103", 1}}},
        {6, 22, 15, "26001198", "000455", "310", "103", false, {{"100110", 1}, {"100111", 1}, {"100104", 4}}},
        {5, 10, 40, "26001195", "000454", "208", "104", false, {{"100106", 10}, {"100112", 1}}},
        {4, 15, 5, "26001198", "000455", "310", "105", false, {{"100101", 10}, {"100102", 1}}},
        {3, 11, 30, "26001201", "000451", "301", "106", false, {{"100108", 1}, {"100109", 2}, {"100107", 6}}},
        {3, 19, 45, "26001198", "000455", "310", "107", false, {{"100113", 1}, {"100105", 1}}},
        {2, 7, 50, "26001201", "000451", "301", "108", false, {{"100101", 15}, {"100103", 2}, {"100112", 1}}},
        {1, 13, 20, "26001202", "000452", "305", "109", false, {{"100108", 1}, {"100106", 4}, {"100111", 1}}},
        {1, 23, 10, "26001201", "000451", "301", "110", false, {{"100104", 6}}},
        {0, 8, 5, "26001202", "000452", "305", "111", false, {{"100101", 10}, {"100102", 1}, {"100107", 3}}},
        {0, 9, 10, "454B", "000454", "", "112", true, {{"100103", 1}, {"100101", 5}}},
        {0, 9, 20, "455B", "000455", "", "113", true, {{"100106", 2}, {"100113", 1}}},
        {2, 10, 0, "454B", "000454", "", "114", true, {{"100112", 1}}},
    };
    // The slips (and the oxygen charges, 116 to 118) and the credit memos are numbered as the
    // desk's own counters number them; a save skips any number the history already holds.
    const auto shiftAt = [](int hour) { return hour >= 6 && hour < 14 ? 1 : hour >= 14 && hour < 22 ? 2 : 3; };
    // Writes one line to the stock card, for charges and returns alike. Charges pass "CS" and no
    // memo, returns pass "CC" and a memo number; the quantity is positive in both, so the code and
    // not the sign tells a return. The quantity comes from the last argument, and l supplies just
    // the item.
    const auto post = [&](const Slip& s, const Line& l, const QString& transDate, const QString& summary,
                          const QVariant& memo, double quantity) {
        // Selecting from tbInvent lets the database take the price from the item's row at location
        // 21: two of 100108 for an in-patient come to 96.00, and five of 100101 for an out-patient
        // to 22.50. An item with no row there would add no line and raise no error. OnHand is not
        // touched, so the stock from items() stands as the figure after this history.
        c.execute("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, EntryDate, RefNum, Quantity, Amount, UserID, "
                  "DoctorID, LocationID, RoomID, Shift, SummaryCode, TransType, CreditMemoNum, PatientType, HostID, VerifyID) "
                  "SELECT ?, ?, ItemID, ?, ?, ?, ?, ROUND(? * CASE WHEN ? = 1 THEN SellingPriceOut ELSE SellingPriceIn END, 2), "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM tbInvent WHERE ItemID = ? AND LocationID = ?",
                  {s.hospNum, s.idNum, transDate, transDate, s.refNum, quantity, quantity, s.outPatient ? 1 : 0, "1001",
                   "D014", "21", s.room, shiftAt(db::fromDbDateTime(transDate).time().hour()), summary, summary, memo,
                   s.outPatient ? "O" : "I", "WS01", "1001", l.item, "21"});
    };
    for (const Slip& s : slips)
        for (const Line& l : s.lines)
            post(s, l, at(s.daysAgo, s.hour, s.minute), "CS", QVariant(), l.quantity);
    // Returns: part of a slip's line, under a credit memo, a day or so later.
    const struct {
        // The place in slips, counted from 0, and not the slip's number: 0 is slip 101, 2 is 103
        // and 7 is 108.
        int slip;
        // Has to name an item of that slip and no more than was charged: 2 of 5 syringes, 1 of 4
        // pairs of gloves and 5 of 15 gauze pads.
        Line line;
        int daysAgo;
        const char* memo;
    } returns[] = {
        {0, {"100106", 2}, 8, "11"},
        {2, {"100104", 1}, 5, "12"},
        {7, {"100101", 5}, 1, "13"},
    };
    // The return keeps the slip's own number, patient and room, and is priced from the same stock
    // row as the charge: two syringes go back at 18.00, as they were charged.
    for (const auto& r : returns)
        post(slips[r.slip], r.line, at(r.daysAgo, 16, 30), "CC", r.memo, r.line.quantity);
    // A walk-in cash sale.
    c.execute("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, EntryDate, RefNum, Quantity, Amount, UserID, "
              "LocationID, Shift, SummaryCode, TransType, CashName, HostID, VerifyID) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"CASH", "CASH", "100113", at(0, 9, 0), at(0, 9, 0), "115", 2, 360.0, "1001", "21", 1, "CS", "CS",
               "WALK-IN: LIM, TERESA", "WS01", "1001"});
    // One of the two masks came back from the walk-in, entered at the workstation.
    c.execute("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, EntryDate, RefNum, Quantity, Amount, UserID, "
              "LocationID, Shift, SummaryCode, TransType, DebitCredit, PatientType, EntryType, CreditMemoNum, CashName, "
              "HostID, ServerDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"CASH", "CASH", "100113", at(0, 9, 25), at(0, 9, 25), "115", 1, 180.0, "1001", "21", 1, "CC", "CC", "C",
               "O", 2, "14", "CASH", "WS01", at(0, 9, 25)});
}

// The wards' discharge notices for two admissions (one still has requests waiting, so the
// desk cannot clear it yet) and the one the desk cleared this morning before the patient went
// home, and a package request filed this morning by the request system.
void noticesAndPackages(db::Connection& c)
{
    const QDate today = db::serverNow().date();
    const auto at = [&](int daysAgo, int hour, int minute) {
        return db::toDbDateTime(QDateTime(today.addDays(-daysAgo), QTime(hour, minute)));
    };
    c.execute("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus, "
              "Address, SeniorCitizen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {"000456", "FERNANDEZ", "ISABEL", "CRUZ", "F", "1969-08-17", "MARRIED", "EASTPORT", 0});
    // Room 208 and doctor D022 come from patients(), while the person is the one added just above,
    // so the two inserts belong together in this order.
    c.execute("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AdmDate, RoomID, AccountNum, DoctorID, LateCharges) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              {"26001204", "000456", at(4, 16, 20), "208", "PERSONAL", "D022", 0});
    // 26001201 is the one with work still open, two requests and a return from workQueue().
    // 26001204 has none there, so the list shows one patient who can be cleared and one who
    // cannot.
    const struct {
        const char* idNum;
        int hour, minute;
        const char* nurse;
        const char* remarks;
    } notices[] = {
        {"26001201", 7, 5, "N201 - REYES, CARMEN", "May go home after the noon dose"},
        {"26001204", 8, 10, "N208 - BAUTISTA, LORNA", "Wound dressing done; for home care"},
    };
    // The discharge order is dated an hour before the notice, so 7:05 gives 6:05. A notice hour of
    // 0 would give hour -1, which QTime does not accept as a time.
    for (const auto& n : notices)
        c.execute("INSERT INTO PATIENT_DATA.tbDischargeNotice (IDNum, NoticeDate, OrderedDate, DischargeNurse, Remarks) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {n.idNum, at(0, n.hour, n.minute), at(0, n.hour - 1, n.minute), n.nurse, n.remarks});
    c.execute("INSERT INTO PATIENT_DATA.tbDischargeNotice (IDNum, NoticeDate, OrderedDate, DischargeNurse, Remarks) "
              "VALUES (?, ?, ?, ?, ?)",
              {"26001198", at(0, 6, 40), at(0, 6, 0), "N310 - DIAZ, ROSA", "Home medicines explained"});
    // Only this stay gets a clearance row; the two notices in the list above stay open. Its times
    // run in order: ordered at 6:00, notice at 6:40, cleared at 8:00, home at 8:30.
    c.execute("INSERT INTO PATIENT_DATA.tbDischargeClearance (IDNum, DepartmentID, UserID, ClearDate, ClearRemarks) "
              "VALUES (?, ?, ?, ?, ?)",
              {"26001198", "CS", "1001", at(0, 8, 0), "No supplies outstanding"});

    // Turns on the setting that profile() wrote as 0. There is no WHERE, so it relies on that row
    // being there and would change any other row of the table too.
    c.execute("UPDATE tbHospitalInfo SET IsDalvoPackageRequest = 1");
    // The charge slip number PK000001 ties this header to its detail lines below, so both have to
    // carry the same text.
    c.execute("INSERT INTO tbDalvoPackageRequest (ChargeSlip, RevenueID, IDNum, HospNum, PackageName, LocationID, RequestDate, "
              "RequestedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {"PK000001", "CS", "26001202", "000452", "MINOR SURGERY SET", "21", at(0, 8, 20), "N305"});
    // Priced like the stock card lines, from the in-patient price at location 21: 4 at 5.00, 2 at
    // 9.00 and 1 at 48.00 give 20.00, 18.00 and 48.00.
    for (const auto& [item, quantity] : {std::pair{"100101", 4}, {"100106", 2}, {"100108", 1}})
        c.execute("INSERT INTO tbDalvoPackageRequestDetail (ChargeSlip, ItemID, Quantity, Amount) "
                  "SELECT ?, ItemID, ?, ? * SellingPriceIn FROM tbInvent WHERE ItemID = ? AND LocationID = ?",
                  {"PK000001", quantity, quantity, item, "21"});
}

// Two oxygen items and three earlier oxygen charges, one of them cancelled, under slip numbers
// the counter has passed.
void oxygen(db::Connection& c)
{
    // The charges below use only the first item, and they repeat its code and its rate of 8.0 as
    // literals, so a change to either has to be made in the insert as well.
    for (const auto& [code, description, rate] :
         {std::tuple{"900101", "OXYGEN, LARGE TANK (PER PSI)", 8.0}, {"900102", "OXYGEN, PORTABLE TANK (PER LITER)", 0.5}})
        c.execute("INSERT INTO tbDalvoOxygenItem (Code, Description, RateA) VALUES (?, ?, ?)", {code, description, rate});
    const QDate today = db::serverNow().date();
    const struct {
        const char* idNum;
        const char* refNum;
        int daysAgo;
        // The readings are text and the quantity beside them is not worked out from them, so they
        // have to be kept in step: 900 down to 700 is 200. Tank T-105 starts its second charge at
        // 1750, where its first one left off.
        const char* initial;
        const char* last;
        // Negative on the row that cancels a charge. The two rows of slip 116 come to 1600.00 and
        // -1600.00, so together they leave nothing charged.
        double quantity;
        const char* tank;
        // For the out-patient visit this holds the hospital number, as there is no room to name.
        const char* room;
        const char* status;
    } charges[] = {
        {"26001195", "116", 8, "900", "700", 200, "T-088", "208 - WARD, 4 BEDS", "Cancelled"},
        {"26001195", "116", 8, "900", "700", -200, "T-088", "208", "Adjusted"},
        {"26001201", "117", 2, "2000", "1750", 250, "T-105", "301 - WARD, 4 BEDS", "Posted"},
        {"454B", "118", 1, "1750", "1600", 150, "T-105", "000454", "Posted"},
    };
    // Consumed is written without the sign, "200" on both rows of slip 116, while Quantity and
    // Amount keep it. The cancelling row is also the one dated 10:30 instead of 10:00, so it falls
    // after the charge it cancels.
    for (const auto& x : charges)
        c.execute("INSERT INTO tbDalvoOxygen (IdNum, RefNum, ItemID, InitialReading, LastReading, Consumed, Quantity, Amount, "
                  "TankNum, Spare, UserID, Shift, Room, ChargeCode, TransDate, Status) "
                  "VALUES (?, ?, '900101', ?, ?, ?, ?, ?, ?, '', '1001', 1, ?, 'OX', ?, ?)",
                  {x.idNum, x.refNum, x.initial, x.last, QString::number(std::abs(x.quantity)), x.quantity, x.quantity * 8.0,
                   x.tank, x.room, db::toDbDateTime(QDateTime(today.addDays(-x.daysAgo), QTime(10, x.quantity < 0 ? 30 : 0))),
                   x.status});
}

// The day's three shifts: their start hours and the texts the shift dialog shows.
void shifts(db::Connection& c)
{
    // Start hours on a 24-hour clock; the third shift runs over midnight, from 23 until the first
    // one starts at 7.
    c.execute("INSERT INTO tbCSShift (CSFirstHr, CSSecondHr, CSThirdHr) VALUES (?, ?, ?)", {7, 15, 23});
    // Typed separately from the hours above and not made from them, so a changed hour needs its
    // text changed too.
    c.execute("INSERT INTO tbCSShiftDesc (CSFirstShift, CSSecondShift, CSThirdShift) VALUES (?, ?, ?)",
              {"7AM - 3PM", "3PM - 11PM", "11PM - 7AM"});
}
}

// Loads the whole set in one go. The steps only add rows and do not look for earlier ones, so it
// expects tables without this data: a second run would either fail on a key or double the rows, as
// the tables allow.
void fill(db::Connection& conn, const QString& folder)
{
    Q_UNUSED(folder);
    // One transaction spans the steps, so the rows are committed together or not at all.
    db::Transaction t(conn);
    // Comes before noticesAndPackages(), which updates the settings row written here.
    profile(conn);
    switches(conn);
    employees(conn);
    // Needed before classifications(), which updates these items, and before the two steps that
    // read prices from the stock rows, stockCardHistory() and noticesAndPackages().
    items(conn);
    // Writes the people, rooms and doctors that the requests, the stock card and the notices refer
    // to by id.
    patients(conn);
    workQueue(conn);
    shifts(conn);
    classifications(conn);
    stockCardHistory(conn);
    noticesAndPackages(conn);
    oxygen(conn);
    // Reached only when each step has returned; an exception from any of them leaves this function
    // before the commit.
    t.commit();
}

} // namespace demohospital
