/*
 * Turns a patient's pending requests into posted charges: the lines are loaded into a grid, the
 * user changes items, quantities, discounts or closes lines, and the save posts them under one
 * slip that can then be printed. One class serves the in-patient and the out-patient form; the
 * RequestFormKind given at construction picks texts, prices and the order of checks. The grid's
 * texts are the working state, and totals, checks and posting read them back. Item searches fill
 * one shared drug object, so a search must come before its price or stock is read. Changes are
 * refused while m_kept says so.
 */
#include "requests/RequestEntry.h"
#include "platform/WorkWindow.h"
#include "components/Doctor.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/Session.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "posting/frmOverQty.h"
#include "posting/frmOverStock.h"
#include "printing/ChargeSlipOutput.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "requests/clsInvMaster.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/ItemFacts.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PatientGates.h"
#include "shared/PostingSave.h"
#include "shared/PriceRules.h"
#include "shared/WriteBacks.h"
#include "shared/clsCashInfo.h"
#include "shared/clsPharmaSwitches.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/DefaultInstance.h"
#include "shared/mdlMain.h"
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace requests {
namespace {
using components::omitted;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

// These marks are state as well as display: they stand in the dosage cell, and the discount switch
// and the save read them there to tell a cancelled or delayed line from an open one.
const QString kCancelled = QStringLiteral("CANCELLED");
const QString kDelayed = QStringLiteral("DELAYED");
// Fills the quantity, stock and amount cells of a closed line. CanSaveRow accepts a row by this
// text in its issued cell, and the stock and zero checks pass over it.
const QString kClosedCell = QStringLiteral("XXX");
const QString kMessage = QStringLiteral("MESSAGE");
// A line's amount, however it was last changed (load, quantity, price, discount).
const QString kLineAmount = QStringLiteral("#######0.00");
const QString kEntryPrice = QStringLiteral("#########0.00");

bool isNumber(const QString& text)
{
    // An empty text is no number, so an empty code cell leads commitCode to the item list.
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// The wards whose requests VONT charges 35% above the price.
bool surchargedStation(const QString& stationId)
{
    return mdlMain::ClientName == "VONT" && (stationId == "3D" || stationId == "3E");
}

// A total as the header shows it, whatever changed it: two decimals, a blank before a value
// that is not negative.
QString signedDisplay(double value)
{
    const QString text = numbers::format(value, "###0.00");
    return value < 0 ? text : " " + text;
}

// Returns the application's shared item, not a copy. DrugCode, Status and Invent belong to the
// last item searched, by whichever method, so keep a search and the reads that depend on it
// together.
Selvak::DrugItem& drug() { return mdlMain::DrugComponent->Drug; }

// The three S.C. Discount pictures: an empty box, a ticked box, a crossed-out box.
QIcon discountIcon(DiscountPicture picture)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 11, 11);
    if (picture == DiscountPicture::Discounted) {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(3, 7, 6, 10);
        p.drawLine(6, 10, 11, 3);
    } else if (picture == DiscountPicture::Closed) {
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.drawLine(3, 3, 10, 10);
        p.drawLine(10, 3, 3, 10);
    }
    return QIcon(pm);
}
} // namespace

const RequestFormKind& inPatientForm()
{
    // A local static, so the reference stays valid until the program ends. The initialisers go by
    // position and must follow the order of the fields in RequestFormKind.
    static const RequestFormKind kind{false,
                                      "frmCommEntry",
                                      QStringLiteral("Communication File Entry ( IN-PATIENT )"),
                                      QString(),
                                      QStringLiteral("######0.00"),
                                      QStringLiteral("The same item was already requested"),
                                      QStringLiteral("The Item was set to inactive.  Please refer to pharmacy warehouse staff."),
                                      1};
    return kind;
}

const RequestFormKind& outPatientForm()
{
    static const RequestFormKind kind{true,
                                      "frmCommEntryOP",
                                      QStringLiteral("Dalvo Vuzerevoze"),
                                      QStringLiteral("O"),
                                      QStringLiteral("#####0.00"),
                                      QStringLiteral("The same medicine was already requested"),
                                      QStringLiteral("The drug was set to inactive.  Please refer to pharmacy warehouse staff."),
                                      2};
    return kind;
}

RequestEntry::RequestEntry(const RequestFormKind& kind, platform::FlexGrid& cells)
    : m_kind(kind)
    , m_cells(cells)
    , m_master(std::make_unique<clsInvMaster>())
{
}

RequestEntry::~RequestEntry() = default;

// Cells hold text, so the quantities, prices and amounts used in sums come through here.
double RequestEntry::cell(int row, int col) const { return numbers::numberAtStart(m_cells.TextMatrix(row, col)); }

void RequestEntry::setDiscountPicture(platform::FlexGrid& cells, int row, DiscountPicture picture)
{
    auto* it = cells.item(row, kDiscount);
    // The number under UserRole is what discountPicture reads back; the icon is only for the eye.
    it->setData(Qt::UserRole, int(picture));
    it->setData(Qt::DecorationRole, discountIcon(picture));
}

DiscountPicture RequestEntry::discountPicture(const platform::FlexGrid& cells, int row)
{
    const auto* it = cells.item(row, kDiscount);
    const int n = it ? it->data(Qt::UserRole).toInt() : 0;
    // A cell that was never given a picture, or is not there at all, counts as open.
    return n == 2 ? DiscountPicture::Discounted : n == 3 ? DiscountPicture::Closed : DiscountPicture::Open;
}

bool RequestEntry::supplierShown()
{
    return PharmaSwitches().DisplaySupplierInCommunicationEntry(mdlMain::ClientName);
}

// Load ----------------------------------------------------------------------------------

bool RequestEntry::load()
{
    if (m_kept.refuseChange())
        return false;
    // One entry object serves one patient after another. A SaveDone left over from the last one
    // would make save() skip the posting of this one, and a leftover SlipPrinted would skip its
    // slip.
    SaveDone = PrintAfterSave = LinesProcessed = SlipPrinted = ClosedByUser = CancelledEntry = false;
    header = RequestHeader();
    m_patient.reset();
    // A nurse kept from another patient's request is never printed on this one.
    m_requestingUser.clear();
    // Row 0 is the heading and row 1 the first line. Row 1 is emptied cell by cell so that nothing
    // of the previous patient stays when no request is found.
    m_cells.setRows(2);
    for (int c = 0; c < m_cells.Cols(); ++c)
        m_cells.setTextMatrix(1, c, QString());
    if (m_cells.Cols() > kDiscount)
        setDiscountPicture(m_cells, 1, DiscountPicture::Open);
    if (m_kind.outPatient)
        loadOutPatient();
    else
        loadInPatient();
    // True says that the load ran, not that a patient was found. An unknown number leaves the
    // header empty and m_patient unset, and postLines refuses to post in that state.
    return true;
}

// A number to show before anything is posted. posted() replaces it with the slip the save really
// used. With switch 22 on, the number is asked for this patient.
QString RequestEntry::slipForecast(const QString& id) const
{
    if (mdlMain::ClientName == "JEM_old")
        return mdlMain::GetNextChargeSlipNo();
    if (mdlMain::GetPharmaSwitch("22"))
        return drug().Chargeslip.CurrentDalvoChargeSlip(id);
    return drug().Chargeslip.CurrentDalvoChargeSlip();
}

void RequestEntry::loadInPatient()
{
    using namespace mdlMain;
    Tobrin::Patient& record = *PatientComponent;
    if (PatientID.trimmed().isEmpty() || !record.LoadInfo(PatientID))
        return;
    RequestPatient p;
    // The id is trimmed because it goes into queries and searches as a key. The header's texts get
    // a leading blank for show, which printSave trims off again.
    p.id = record.AdmissionNumber.trimmed();
    p.hospitalNumber = record.HospitalNumber;
    p.roomNumber = record.RoomNumber;
    p.stationId = record.StationID;
    header.admission = " " + record.AdmissionNumber;
    header.hospitalNumber = " " + record.HospitalNumber;
    header.name = " " + record.PatientName;
    header.doctorCode = record.DoctorID;
    header.doctorName = " " + record.Doctor;
    header.station = " " + record.StationID + " - " + record.Station;
    header.room = " " + record.RoomNumber + " (" + RequestedStationID + ")";
    header.chargeSlip = slipForecast(p.id);
    if (isSocializePricing) {
        // Must run before the lines are listed, since RequestLinePrice takes the mark-up from the
        // patient. A null MarkUp leaves the header's text empty.
        const db::Recordset rs = db::openProcedure(conn(), "Pharma_GetRoomClassAndMarkUp", {p.id});
        if (!rs.isEmpty()) {
            header.markUp = rs.isNull("MarkUp") ? QString() : numbers::plain(rs.number("MarkUp"));
            header.roomClass = rs.text("RoomClass");
            header.roomClassShown = true;
            p.markUp = numbers::numberAtStart(header.markUp);
        }
    }
    header.senior = record.SeniorCitizen;
    if (header.senior)
        header.discount = QString::number(SeniorCitizenDiscountOption);
    // Set before listLines, because searchAtLoad uses m_patient without testing it and the prices
    // depend on its room, station and mark-up. It is a copy, so later changes to p would not reach
    // it.
    m_patient = p;
    listLines();
    const db::Recordset vip = conn().query("SELECT VIP FROM PATIENT_DATA.tbPatient2 WHERE IDNum = ?", {p.id});
    header.vip = !vip.isEmpty() && vip.boolean("VIP");
}

void RequestEntry::loadOutPatient()
{
    using namespace mdlMain;
    Yarrick::OPDPatient& visit = *OutPatientComponent;
    if (PatientID.trimmed().isEmpty() || !visit.Search(PatientID))
        return;
    RequestPatient p;
    p.id = visit.OPDNumber.trimmed();
    p.hospitalNumber = visit.HospitalNumber;
    // Kept for the DRASK price rule, which compares it with the hospital number to see whether the
    // patient pays for himself.
    p.accountNumber = visit.AccountNumber;
    p.roomNumber = QStringLiteral("OP");
    header.admission = " " + visit.OPDNumber;
    header.hospitalNumber = " " + visit.HospitalNumber;
    header.name = " " + visit.PatientName;
    header.doctorCode = visit.DoctorCode.trimmed().isEmpty() ? QStringLiteral("0") : visit.DoctorCode;
    header.doctorName = " " + visit.Doctor;
    header.station = " " + StationName;
    header.room = " " + RequestedStationID + " (OP)";
    // The company's name, "PERSONAL" for the patient's own account, else the account as kept.
    header.account = " " + (visit.AccountName.isEmpty() ? visit.AccountNumber : visit.AccountName);
    header.chargeSlip = " " + slipForecast(p.id);
    // The visit record has no senior-citizen flag: the patient's master record has.
    const db::Recordset master =
        conn().query("SELECT SeniorCitizen FROM PATIENT_DATA.tbMaster WHERE HospNum = ?", {visit.HospitalNumber.trimmed()});
    header.senior = !master.isEmpty() && master.boolean("SeniorCitizen");
    if (header.senior)
        header.discount = QString::number(SeniorCitizenDiscountOption);
    m_patient = p;
    listLines();
}

// False means that the item is not found at the dispensing location. With switch 89 on, the
// patient, and for some clients the station, takes part in the search. The arguments differ from
// those of searchAtEntry and searchAtSave, so the three do not stand in for each other. Needs
// m_patient to be set.
bool RequestEntry::searchAtLoad(const QString& code)
{
    using namespace mdlMain;
    const QString id = m_patient->id;
    if (m_kind.outPatient) {
        if (GetInvSwitch("89"))
            return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id);
        return drug().SearchDrug(code, RuzoderoduLocationID);
    }
    if (!GetInvSwitch("89") || ClientName == "VONT")
        return drug().SearchDrug(code, RuzoderoduLocationID);
    if (ClientName == "JEMI")
        return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id);
    return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id, omitted, RequestedStationID);
}

void RequestEntry::listLines()
{
    using namespace mdlMain;
    db::Recordset rs = drug().ListPendingRequests(
        PatientID, RequestedStationID, m_kind.pendingKind.isEmpty() ? omitted : components::Arg(m_kind.pendingKind), "CS");
    // n is both the next free row and the line number, and it moves on only for a line that was
    // kept. With three requests of which the second is not found, rows 1 and 2 are filled and n
    // ends at 3. When n is still 1 the blank first row stays and the total is left alone.
    int n = 1;
    for (; !rs.eof(); rs.moveNext()) {
        const QString code = rs.text("Drug Code");
        // An item no longer at the dispensing location is left out; the numbering closes up.
        if (!searchAtLoad(code))
            continue;
        // Both lookups come before the row is written: the supplier is read from m_master, the
        // code, name and stock from drug().
        m_master->Init(conn(), drug().DrugCode);
        const double price = RequestLinePrice(code);
        const double quantity = rs.number("Quantity");
        m_cells.setRows(n + 1);
        m_cells.setTextMatrix(n, kLineNumber, QString::number(n));
        m_cells.setTextMatrix(n, kCode, drug().DrugCode);
        m_cells.setTextMatrix(n, kDescription, drug().DrugName + " " + drug().Description);
        m_cells.setTextMatrix(n, kSupplier, m_master->Supplier().SupplierName);
        m_cells.setTextMatrix(n, kDosage, rs.text("Dosage"));
        m_cells.setTextMatrix(n, kRequested, numbers::plain(quantity));
        // The issued quantity starts as the requested one, so a line nobody touches issues all
        // that was asked for. Later edits change only the issued cell.
        m_cells.setTextMatrix(n, kIssued, numbers::plain(quantity));
        m_cells.setTextMatrix(n, kStock, numbers::plain(drug().Invent.StockOnHand));
        m_cells.setTextMatrix(n, kAmount, numbers::format(price * quantity, m_kind.loadAmountFormat));
        m_cells.setTextMatrix(n, kRemarks, rs.text("Remarks"));
        m_cells.setTextMatrix(n, kUnitPrice, m_kind.outPatient ? numbers::plain(price) : numbers::format(price, "####0.00"));
        m_cells.setTextMatrix(n, kRequestNumber, rs.text("RequestNumber"));
        setDiscountPicture(m_cells, n, DiscountPicture::Open);
        m_cells.setTextMatrix(n, kNurse, rs.text("User"));
        const QDateTime requested = db::fromDbDateTime(rs.value("Request Date"));
        m_cells.setTextMatrix(n, kRequestDate, requested.isValid() ? requested.toString("MM/dd/yyyy hh:mm AP") : QString());
        m_cells.setTextMatrix(n, kMark, QString());
        // Holds the request's own amount for now. Once a discount is switched on, the cell takes
        // the line's undiscounted amount instead.
        m_cells.setTextMatrix(n, kOldAmount, numbers::plain(rs.number("Amount")));
        // Each kept line overwrites the last, so the in-patient slip names the user of the last
        // line listed. The out-patient slip reads the first row's nurse instead.
        if (!m_kind.outPatient)
            m_requestingUser = rs.text("User");
        ++n;
    }
    if (n > 1)
        header.total = signedDisplay(SumGridColumn(m_cells, kAmount, 1));
}

// The price of one loaded line, from the item last searched. A base price is found first; a fixed
// charge, an HMO price and a VA price then replace it in that order, so the last that applies
// wins, and the ward surcharge is put on the result. The search for this item must have run just
// before.
double RequestEntry::RequestLinePrice(const QString& itemCode)
{
    using namespace mdlMain;
    const Selvak::InventFacts& invent = drug().Invent;
    const QString id = m_patient ? m_patient->id : QString();
    const QString item = itemCode.trimmed();
    double price = 0;
    if (m_kind.outPatient) {
        price = invent.SellingPriceOut;
        // A DRASK patient whose account is his own hospital number pays the out-patient price; one
        // on another account, or no patient at all, gets the in-patient price.
        if (ClientName == "DRASK")
            price = m_patient && m_patient->hospitalNumber.trimmed() == m_patient->accountNumber.trimmed()
                ? invent.SellingPriceOut
                : invent.SellingPriceIn;
        if (ClientName == "QELN" && (GetHMOClass(id) == "HMO" || IsERPatient(id)))
            price = invent.SellingPriceIn;
    } else {
        const double markUp = m_patient ? m_patient->markUp : 0;
        // A mark-up ends the search for a price: fixed, HMO and VA prices are not looked at. A
        // base of 200 with a mark-up of 10 gives 220, and on a surcharged ward 297.
        if (isSocializePricing && markUp != 0) {
            const double base = ClientName == "KEB" ? invent.AverageCost : invent.SellingPriceIn;
            price = base + base * markUp / 100;
            // m_patient needs no test here, because a mark-up other than 0 can only have come from
            // it.
            return surchargedStation(m_patient->stationId) ? price * 1.35 : price;
        }
        if (GetInvSwitch("89")) {
            price = invent.SellingPriceIn;
        } else {
            bool inPatient = IsCompanyCodeShort(id), inPrice = true;
            price = numbers::roundDecimal(
                GetItemPrice(itemCode, RuzoderoduLocationID, m_patient ? m_patient->roomNumber : QString(), QString(),
                             inPatient, inPrice),
                2);
        }
    }
    // Zero or less means that the item has no fixed charge.
    const double fixedCharge = GetFixedCharge(itemCode);
    if (fixedCharge > 0)
        price = fixedCharge;
    if (HMOMarkupPriceSwitch && GetHMOClass(id) == "HMO")
        price = GetHMOPrice(id, item, "21");
    if (VAPriceSwitch && IsVAAccount(id))
        price = GetVAPrice(id, item, "21");
    // Stands after the replacements so that they are surcharged too: an HMO price of 100 becomes
    // 135.
    if (!m_kind.outPatient && m_patient && surchargedStation(m_patient->stationId))
        price *= 1.35;
    return price;
}

// Header ----------------------------------------------------------------------------------

bool RequestEntry::chooseDoctor(const QString& boxText)
{
    if (m_kept.refuseChange())
        return false;
    Castrel::Doctor& doctor = *mdlMain::DoctorComponent;
    // The text is tried as a code first; only when that fails does the list open with it. The
    // second search below fills the shared doctor record for the code finally chosen. A list
    // closed without a choice leaves the header as it was.
    const QString code = doctor.Search(boxText) ? boxText : mdlMain::DoctorListComponent->ShowList(boxText);
    if (code.trimmed().isEmpty())
        return false;
    if (!doctor.Search(code)) {
        msgBox("Doctor's code is not found.", BoxIcon::Exclamation);
        return false;
    }
    header.doctorCode = doctor.DoctorCode;
    header.doctorName = (m_kind.outPatient ? " DR. " : " ") + doctor.DoctorName;
    return true;
}

// Item entry --------------------------------------------------------------------------------

bool RequestEntry::searchAtEntry(const QString& code)
{
    using namespace mdlMain;
    // Lines can be typed with no patient loaded, so an empty id is passed then, where searchAtLoad
    // relies on a patient.
    const QString id = m_patient ? m_patient->id : QString();
    if (!GetInvSwitch("89") || (!m_kind.outPatient && ClientName == "VONT"))
        return drug().SearchDrug(code, RuzoderoduLocationID);
    if (!m_kind.outPatient && ClientName == "JEMI")
        return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id, omitted, RequestedStationID);
    return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id);
}

// The checks every item put on a line passes, typed or substituted: on no other line, found,
// active.
bool RequestEntry::checkItem(const QString& code, bool substitute)
{
    using namespace mdlMain;
    // The duplicate check needs only the grid and so comes before the search. A refusal writes
    // nothing to the grid, but drug() may already hold the refused item.
    if (IsDuplicateInGridColumn(m_cells, kCode, code, 1)) {
        msgBox(m_kind.duplicateText, BoxIcon::Exclamation);
        return false;
    }
    if (!searchAtEntry(code)) {
        // The out-patient form's typed code stays silent; a substitute chosen from the list is
        // told on both forms.
        if (!m_kind.outPatient || substitute)
            InfoBox("Item code not found.");
        return false;
    }
    // From here drug() and m_master describe the same item, which placeItem relies on.
    m_master->Init(conn(), drug().DrugCode);
    // A true Status marks an item that is inactive.
    if (drug().Status.toBool()) {
        msgBox(m_kind.inactiveText);
        return false;
    }
    return true;
}

// Returns the price as the text the cell takes. Like RequestLinePrice it reads the item last
// searched, so checkItem must have passed for this code. A substitute skips the QELN exception.
QString RequestEntry::entryPrice(const QString& code, bool substitute)
{
    using namespace mdlMain;
    const Selvak::InventFacts& invent = drug().Invent;
    const QString id = m_patient ? m_patient->id : QString();
    QString price;
    if (m_kind.outPatient) {
        if (GetInvSwitch("89")) {
            price = numbers::plain(invent.SellingPriceOut);
        } else {
            bool inPatient = IsCompanyCodeShort(id), inPrice = false;
            price = numbers::format(GetItemPrice(code, RuzoderoduLocationID, "OP", GetAccountCompany(id), inPatient, inPrice),
                                    kEntryPrice);
        }
        if (!substitute && ClientName == "QELN" && (GetHMOClass(id) == "HMO" || IsERPatient(id)))
            price = numbers::plain(invent.SellingPriceIn);
    } else {
        const double markUp = m_patient ? m_patient->markUp : 0;
        const bool surcharge = m_patient && surchargedStation(m_patient->stationId);
        if (markUp != 0 && isSocializePricing) {
            const double base = ClientName == "KEB" ? invent.AverageCost : invent.SellingPriceIn;
            // A substitute's mark-up price is neither rounded nor surcharged.
            if (substitute) {
                price = numbers::plain(base + base * markUp / 100);
            } else {
                // The price is rounded to two decimals before the surcharge and again after it:
                // 33.33 times 1.35 is 44.9955 and is shown as 45.00.
                price = numbers::format(base + base * markUp / 100, kEntryPrice);
                if (surcharge)
                    price = numbers::format(numbers::numberAtStart(price) * 1.35, kEntryPrice);
            }
        } else {
            if (GetInvSwitch("89")) {
                price = numbers::plain(invent.SellingPriceIn);
            } else {
                bool inPatient = IsCompanyCodeShort(id), inPrice = true;
                price = numbers::format(GetItemPrice(code, RuzoderoduLocationID, m_patient ? m_patient->roomNumber : QString(),
                                                     QString(), inPatient, inPrice),
                                        kEntryPrice);
            }
            if (surcharge)
                price = numbers::plain(numbers::numberAtStart(price) * 1.35);
        }
    }
    // Comes last, so a fixed charge replaces all that was worked out above, the surcharge
    // included.
    const double fixedCharge = GetFixedCharge(code);
    if (fixedCharge > 0)
        price = numbers::plain(fixedCharge);
    return price;
}

// The line's amount; a line whose senior-citizen discount is on keeps it on the new amount.
void RequestEntry::setAmount(int row, double undiscounted, const QString& format)
{
    // The mark tells that the discount is on. The old amount then keeps the full figure, so that
    // switching the discount off can bring it back: 200 at 20 % gives 200.00 in the old amount and
    // 160.00 in the amount.
    if (m_cells.TextMatrix(row, kMark) == "*") {
        m_cells.setTextMatrix(row, kOldAmount, numbers::format(undiscounted, format));
        m_cells.setTextMatrix(row, kAmount, numbers::format(undiscounted - discountRate() / 100 * undiscounted, format));
    } else {
        m_cells.setTextMatrix(row, kAmount, numbers::format(undiscounted, format));
    }
}

void RequestEntry::placeItem(int row, bool substitute, const QString& code)
{
    // Fills the row from what checkItem left in drug() and m_master, so nothing may search another
    // item in between. Only a substitute's code is written here; a typed code goes back to the
    // caller through commitCode's text.
    const Selvak::DrugItem& item = drug();
    if (substitute)
        m_cells.setTextMatrix(row, kCode, item.DrugCode);
    m_cells.setTextMatrix(row, kDescription, item.DrugName + " " + item.Description);
    m_cells.setTextMatrix(row, kSupplier, m_master->Supplier().SupplierName);
    m_cells.setTextMatrix(row, kStock, numbers::plain(item.Invent.StockOnHand));
    m_cells.setTextMatrix(row, kUnitPrice, entryPrice(code, substitute));
}

bool RequestEntry::commitCode(int row, QString& text)
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return false;
    const QString kept = m_cells.TextMatrix(row, kCode);
    // A code is digits, with or without the letter P: "P123" is looked up as typed, while
    // "aspirin" or an empty text opens the item list. The copy keeps the P in text itself.
    if (!isNumber(QString(text).remove('P'))) {
        QString location = RuzoderoduLocationID;
        const QString picked = ItemListComponent->ShowList(text, location).trimmed();
        // A cancelled picker looks the line's own item up again (in-patient form).
        text = !picked.isEmpty() ? picked : m_kind.outPatient ? QString() : kept;
    }
    // text goes in and out: the caller gets the picked, trimmed code back, even where a check
    // below refuses it.
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    if (!checkItem(text, false))
        return false;
    placeItem(row, false, text);
    // With no quantity yet there is no amount to work out; commitQuantity does it later. With one,
    // the new item's price has to replace the old amount at once.
    const double quantity = cell(row, kIssued);
    if (quantity > 0) {
        setAmount(row, quantity * cell(row, kUnitPrice), kLineAmount);
        refreshTotal(m_kind.outPatient);
    }
    return true;
}

// Quantity commit ------------------------------------------------------------------------------

bool RequestEntry::searchAtSave(const QString& code, bool withStation)
{
    using namespace mdlMain;
    // withStation matters only for JEMI's in-patients while switch 89 is on. The inactive check
    // and the posting ask for it, the refresh of the stock column does not.
    const QString id = m_patient ? m_patient->id : QString();
    if (!GetInvSwitch("89"))
        return drug().SearchDrug(code, RuzoderoduLocationID);
    if (withStation && !m_kind.outPatient && ClientName == "JEMI")
        return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id, omitted, RequestedStationID);
    return drug().SearchDrug(code, RuzoderoduLocationID, omitted, id);
}

// "Find another item": the substitute passes every check a typed code passes.
bool RequestEntry::substitute(int row)
{
    QString location = mdlMain::RuzoderoduLocationID;
    const QString code = mdlMain::ItemListComponent->ShowList(QString(), location).trimmed();
    // An empty code is a list closed without a choice. The line is written only after all checks
    // have passed, so a refused substitute leaves the old item in place.
    if (code.isEmpty() || !checkItem(code, true))
        return false;
    placeItem(row, true, code);
    return true;
}

bool RequestEntry::commitQuantity(int row, const QString& text)
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return false;
    const std::optional<double> read = TypedQuantity(text, 0, "Invalid Quantity.");
    if (!read)
        return false;
    const double quantity = *read;
    // A substitute is held against its own stock, as a typed item is.
    while (cell(row, kStock) < quantity) {
        // With AllowZeroOnHand set, a quantity above the stock is refused outright. Without it the
        // user decides in the dialog below.
        if (AllowZeroOnHand) {
            msgBox("Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
                   BoxIcon::Information, BoxButtons::Ok, kMessage);
            return false;
        }
        // Only this commit's answer counts.
        frmOverStock& dialog = posting::defaultInstance<frmOverStock>();
        platform::showModal(dialog);
        const QString choice = dialog.Choice();
        // "1" keeps the quantity although the stock is short, "2" picks another item, and any
        // other answer gives up. After "2" the loop tests again: with 8 asked and 5 in stock, a
        // substitute with 20 in stock ends it, one with 3 brings the dialog back.
        if (choice == "X" || (choice != "1" && choice != "2"))
            return false;
        if (choice == "1")
            break;
        if (!substitute(row))
            return false;
    }
    // Read only after the loop, because a substitute brings its own price.
    const double price = cell(row, kUnitPrice);
    // Exactly 100 pieces or an amount of exactly 5000 passes without a question; 50 pieces at 120
    // come to 6000 and are asked about.
    if (quantity > 100 || quantity * price > 5000) {
        frmOverQty& dialog = posting::defaultInstance<frmOverQty>();
        dialog.setDrugName(m_cells.TextMatrix(row, kDescription));
        dialog.setQuantity(quantity);
        dialog.setUnitPrice(price);
        platform::showModal(dialog);
        if (dialog.Choice() != 1)
            return false;
    }
    setAmount(row, quantity * price, kLineAmount);
    // The cell takes the quantity before the total is read.
    m_cells.setTextMatrix(row, kIssued, text);
    refreshTotal(true);
    return true;
}

// Line actions and totals ---------------------------------------------------------------------

// The discount box's percent, read strictly; a text that is no percent discounts nothing.
double RequestEntry::discountRate() const
{
    const numbers::TypedNumber n = numbers::readTyped(header.discount, numbers::percentField());
    return n.ok() ? n.value : 0;
}

bool RequestEntry::confirmDiscount(const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    const QString typed = text.trimmed();
    // The box keeps whole percents; above 100 % a line's amount would turn negative.
    if (!typed.isEmpty() && !numbers::readTyped(typed, numbers::TypedField{0, false, 0, 100}).ok()) {
        msgBox("The discount must be from 0 to 100 %.", BoxIcon::Exclamation);
        return false;
    }
    // Only the header changes. Lines already discounted keep their amounts until they are worked
    // out again.
    header.discount = typed;
    return true;
}

bool RequestEntry::closeLine(int row, const QString& mark, const QString& question)
{
    if (m_kept.refuseChange())
        return false;
    if (msgBox(question, BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes)
        return false;
    if (row < 1 || row >= m_cells.Rows())
        return false;
    // Nothing is written to the database here. The item code and request number stay in the row
    // because the save needs them: it cancels the request of a cancelled line and passes over a
    // delayed one, whose request is then left as it is.
    m_cells.setTextMatrix(row, kDosage, mark);
    m_cells.setTextMatrix(row, kRemarks, mark);
    for (int c : {kRequested, kIssued, kStock, kAmount})
        m_cells.setTextMatrix(row, c, kClosedCell);
    setDiscountPicture(m_cells, row, DiscountPicture::Closed);
    refreshTotal(false);
    return true;
}

bool RequestEntry::cancelLine(int row) { return closeLine(row, kCancelled, "Are you sure to cancel the request?"); }
bool RequestEntry::delayLine(int row) { return closeLine(row, kDelayed, "Are you sure to delay this item?"); }

bool RequestEntry::toggleDiscount(int row)
{
    if (row < 1 || row >= m_cells.Rows())
        return false;
    // Closed lines have no amount to discount.
    const QString mark = m_cells.TextMatrix(row, kDosage).trimmed();
    if (mark == kCancelled || mark == kDelayed || BlankRow(row) || m_kept.refuseChange())
        return false;
    if (m_cells.TextMatrix(row, kMark) != "*") {
        const double amount = cell(row, kAmount);
        // The full amount must be kept before the amount cell is overwritten. At 20 % a line of
        // 250.00 keeps 250.00 here and shows 200.00.
        m_cells.setTextMatrix(row, kOldAmount, m_cells.TextMatrix(row, kAmount));
        m_cells.setTextMatrix(row, kAmount, numbers::format(amount - discountRate() / 100 * amount, kLineAmount));
        setDiscountPicture(m_cells, row, DiscountPicture::Discounted);
        // From now on setAmount applies the discount to each new quantity or price of this line.
        m_cells.setTextMatrix(row, kMark, "*");
    } else {
        // Back to the undiscounted amount the line kept, whatever the percentage is now.
        m_cells.setTextMatrix(row, kAmount, numbers::format(cell(row, kOldAmount), kLineAmount));
        setDiscountPicture(m_cells, row, DiscountPicture::Open);
        m_cells.setTextMatrix(row, kMark, QString());
    }
    refreshTotal(false);
    return true;
}

void RequestEntry::reapplyDiscount(int row)
{
    if (m_cells.TextMatrix(row, kMark) == "*")
        setAmount(row, cell(row, kAmount), kLineAmount);
}

QString RequestEntry::TotalCharges() const
{
    double total = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (m_kind.outPatient || m_cells.TextMatrix(r, kRequested).trimmed() != kClosedCell)
            total += cell(r, kAmount);
    return numbers::format(total, "###0.00");
}

void RequestEntry::refreshTotal(bool afterEdit)
{
    // After an edit the total comes from TotalCharges, which on the in-patient form leaves closed
    // lines out; otherwise the amount column is summed. The callback is optional, and the header
    // must hold the new total before it runs.
    header.total = afterEdit ? " " + TotalCharges() : signedDisplay(mdlMain::SumGridColumn(m_cells, kAmount, 1));
    if (totalChanged)
        totalChanged();
}

bool RequestEntry::BlankRow(int row) const
{
    // Column 0 is not looked at, so a row with a text only there counts as blank.
    for (int c = 1; c < m_cells.Cols(); ++c)
        if (!m_cells.TextMatrix(row, c).trimmed().isEmpty())
            return false;
    return true;
}

bool RequestEntry::CanSaveRow(int row) const
{
    if (BlankRow(row))
        return false;
    // Two sorts of row qualify: one with an item and a quantity above zero, and a closed one.
    // Closed covers delayed lines as well, so postLines has to tell the two apart by the dosage
    // mark.
    return (cell(row, kIssued) > 0 && !m_cells.TextMatrix(row, kCode).trimmed().isEmpty())
        || m_cells.TextMatrix(row, kIssued).trimmed() == kClosedCell;
}

bool RequestEntry::CanSave() const
{
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (CanSaveRow(r))
            return true;
    return false;
}

bool RequestEntry::mayClose()
{
    if (m_kind.outPatient && m_kept.held())
        return msgBox(platform::kHeldEntryQuestion, BoxIcon::Question, BoxButtons::YesNo) == BoxAnswer::Yes;
    // The in-patient form closes without a question. The out-patient form asks only while there
    // are rows that could be saved and none have been posted.
    if (!m_kind.outPatient || !CanSave() || LinesProcessed)
        return true;
    const QString question = QString(CancelledEntry ? "You have cancelled entry." : "You have unsaved entry.")
        + (ClosedByUser ? " Exit Transaction?" : " Continue saving transaction?");
    return msgBox(question, BoxIcon::Question, BoxButtons::YesNo) == BoxAnswer::Yes;
}

// Save ------------------------------------------------------------------------------------------

int RequestEntry::InactiveDrugs()
{
    // Returns the first row with an inactive item, or 0 for none, which is no valid row since
    // lines start at 1. Cancelled lines are passed over, as nothing of theirs is issued. An item
    // that is not found does not count as inactive.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kDosage).trimmed() == kCancelled || !CanSaveRow(r))
            continue;
        if (searchAtSave(m_cells.TextMatrix(r, kCode).trimmed(), true) && drug().Status.toBool())
            return r;
    }
    return 0;
}

void RequestEntry::RecomputeItemStock()
{
    for (int r = 1; r < m_cells.Rows(); ++r) {
        const QString code = m_cells.TextMatrix(r, kCode);
        // Closed lines keep their marks; a line without an item has no stock to show.
        if (code.trimmed().isEmpty() || m_cells.TextMatrix(r, kStock).trimmed() == kClosedCell)
            continue;
        // When the item is not found the old stock figure stays in the cell.
        if (searchAtSave(code, false))
            m_cells.setTextMatrix(r, kStock, numbers::plain(drug().Invent.StockOnHand));
    }
}

// The refusals before anything is written, in the form's order; the verifier to stamp.
bool RequestEntry::checksBeforeSave(const QString& doctorBox, QString* verifier)
{
    using namespace mdlMain;
    // Each of these checks returns true to go on and tells the user itself why it refuses, so the
    // code below only has to put them in order.
    const auto doctor = [&] {
        // The doctor is stored as typed.
        if (!TypedTextStorable("The doctor's code", doctorBox.trimmed())) {
            if (focusDoctorBox)
                focusDoctorBox();
            return false;
        }
        // An empty doctor is allowed, but only after the user has agreed to it.
        if (!doctorBox.isEmpty())
            return true;
        if (msgBox("Requesting Doctor is Empty.. Do you wish to proceed?", BoxIcon::Question, BoxButtons::YesNo, "Message")
            == BoxAnswer::Yes)
            return true;
        if (focusDoctorBox)
            focusDoctorBox();
        return false;
    };
    const auto zero = [&] {
        for (int r = 1; r < m_cells.Rows(); ++r) {
            if (m_cells.TextMatrix(r, kAmount) == kClosedCell || m_cells.TextMatrix(r, kCode).isEmpty())
                continue;
            if (cell(r, kIssued) == 0 || m_cells.TextMatrix(r, kAmount).isEmpty() || cell(r, kAmount) == 0) {
                msgBox("Please check the quantity or amount of the entered items. Some entries have zero value!",
                       BoxIcon::Critical, BoxButtons::Ok, "WARNING");
                return false;
            }
        }
        return true;
    };
    const auto whole = [&] {
        if (IsGridColumnWhole(m_cells, kIssued))
            return true;
        msgBox("Some of the quantities entered have decimals in it. Please check quantities.", BoxIcon::Information);
        return false;
    };
    const auto stock = [&] {
        // The same switch as in commitQuantity: where a quantity above the stock may be confirmed
        // there, it is not refused here.
        if (!AllowZeroOnHand)
            return true;
        for (int r = 1; r < m_cells.Rows(); ++r) {
            if (m_cells.TextMatrix(r, kAmount) == kClosedCell || m_cells.TextMatrix(r, kCode).isEmpty())
                continue;
            const double onHand = cell(r, kStock);
            // Tested before the comparison below, because with nothing left a smaller quantity is
            // no way out; the user is told to cancel or delay instead.
            if (onHand <= 0) {
                msgBox(m_cells.TextMatrix(r, kDescription)
                           + " has no stocks left. The system can't process the specified item. Please Cancel / Delay Item.",
                       BoxIcon::Information);
                return false;
            }
            if (onHand < cell(r, kIssued)) {
                msgBox(m_cells.TextMatrix(r, kDescription)
                           + " ==> Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
                       BoxIcon::Information);
                return false;
            }
        }
        return true;
    };
    if (!doctor())
        return false;
    if (m_kind.outPatient) {
        // The stock check reads the grid, so the column has to be refreshed first; it may have
        // been filled long before. The in-patient branch keeps the same order but tells of zero
        // and broken quantities before it looks at the stock.
        RecomputeItemStock();
        if (!stock() || !zero() || !whole())
            return false;
    } else {
        if (!zero() || !whole())
            return false;
        RecomputeItemStock();
        if (!stock())
            return false;
    }
    std::optional<QString> approval;
    // Asked last, so that nobody gives a password for a save that another check would refuse
    // anyway.
    if (IsHasValidation) {
        approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, kMessage);
            return false;
        }
    }
    // Only GASKOLM stamps who approved, and only an approval given for this save.
    *verifier = ClientName == "GASKOLM" ? approval.value_or(QString()) : QString();
    return true;
}

RequestEntry::Saved RequestEntry::save(const QString& doctorBox)
{
    // The new plan below uses the same m_kept as an earlier save, so nothing is checked or posted
    // until that one is settled.
    if (!savefailure::settleFirst(&m_kept))
        return Saved::Refused;
    QString verifier;
    if (!checksBeforeSave(doctorBox, &verifier))
        return Saved::Refused;
    // An entry is posted once: after a successful save a second call comes back as Skipped instead
    // of charging the patient again.
    const Saved saved = SaveDone ? Saved::Skipped : postLines(doctorBox, verifier);
    if (m_kind.outPatient && acknowledgeAlert)
        acknowledgeAlert();
    return saved;
}

RequestEntry::Saved RequestEntry::postLines(const QString& doctorBox, const QString& verifier)
{
    using namespace mdlMain;
    if (disableSave)
        disableSave();
    if (!CanSave()) {
        msgBox("Entries has incomplete information.  Please check.", BoxIcon::Warning);
        return Saved::Refused;
    }
    // Runs before any row is collected, and the search behind it changes drug(), so nothing below
    // may count on the item shown last.
    if (const int n = InactiveDrugs()) {
        const QString number = " " + QString::number(n);
        msgBox(m_kind.outPatient ? "Drug in line " + number
                       + " was set to inactive.\nPlease refer to pharmacy warehouse staff or choose another drug."
                                 : "Item in line " + number
                       + " was set to inactive. Please refer to pharmacy warehouse staff or choose another Item.",
               BoxIcon::Warning);
        if (focusCodeOfRow)
            focusCodeOfRow(n);
        return Saved::Refused;
    }
    if (!m_patient) {
        InfoBox("Patient number not found!");
        return Saved::Refused;
    }
    const RequestPatient patient = *m_patient;
    const bool out = m_kind.outPatient;
    // The out-patient form posts these cells trimmed, the in-patient form as they stand.
    const auto text = [&](int r, int c) { return out ? m_cells.TextMatrix(r, c).trimmed() : m_cells.TextMatrix(r, c); };

    // What the write-back needs of a cancelled line, collected now because the request is
    // cancelled only while the plan runs.
    struct Cancel {
        int row;
        QString item;
        qlonglong requestNumber;
    };
    QList<Cancel> cancels;
    QHash<int, qlonglong> served; // the request each issued line serves, by row
    postingsave::PostingPlan plan;
    plan.patientId = patient.id;
    plan.printUser = CurrentUserID;
    plan.verifier = verifier;
    // The loop below only collects, so a bad row can still refuse the whole save with nothing
    // written.
    const auto refuse = [&](int r, const QString& why) {
        msgBox(postingsave::lineName(r, m_cells.TextMatrix(r, kCode)) + why + " Nothing was saved.", BoxIcon::Exclamation);
        return Saved::Refused;
    };
    bool processed = false;
    for (int r = 1; r < m_cells.Rows(); ++r) {
        const QString mark = m_cells.TextMatrix(r, kDosage).trimmed();
        // A cancelled line is taken whatever its cells hold, a delayed one is not, and the others
        // go by CanSaveRow.
        bool take = CanSaveRow(r);
        if (mark == kCancelled) {
            if (out && !take)
                CancelledEntry = true;
            take = true;
        } else if (mark == kDelayed) {
            take = false;
        }
        if (!take)
            continue;
        processed = true;
        const QString number = m_cells.TextMatrix(r, kRequestNumber).trimmed();
        // A line typed by hand has no request number and is posted without one. A text that is
        // there but is no number refuses the save, since the request it belongs to could not be
        // marked.
        const std::optional<qlonglong> request = number.isEmpty() ? std::nullopt : requestNumberValue(number);
        if (!number.isEmpty() && !request)
            return refuse(r, "the request number \"" + number + "\" is not a number.");
        if (mark == kCancelled) {
            if (request)
                cancels.append({r, m_cells.TextMatrix(r, kCode).trimmed(), *request});
            continue;
        }
        // What the line shows is what is posted: no price stands in for an amount not above 0.
        const double amount = cell(r, kAmount);
        // Written as a negation so that a value that is not a number is refused as well.
        if (!(amount > 0))
            return refuse(r, "the amount must be above zero.");
        plan.lines.append({r, text(r, kCode), m_cells.TextMatrix(r, kDescription), cell(r, kIssued), amount});
        if (request)
            served.insert(r, *request);
    }
    // CanSave counts delayed lines too, so a grid that holds nothing else is stopped only here.
    if (!processed) {
        msgBox("Entries has incomplete information.  Please check.", BoxIcon::Warning);
        return Saved::Refused;
    }
    // Fills the shared drug() with the line's item; postLine writes the stock card through the
    // same object.
    plan.findItem = [this](postingsave::PostingLine& line) { return searchAtSave(line.itemId, true); };
    // A request write-back that changes no line refuses the whole save.
    const auto processedElsewhere = [](int r, const QString& item, qlonglong request) {
        return postingsave::Refusal{postingsave::lineName(r, item) + "the request " + QString::number(request)
                                    + " was already processed at another desk. Nothing was saved."};
    };
    const QString doctor = doctorBox.trimmed();
    // Read once, so that all lines of the slip carry the same shift.
    const int shift = defaultInstance<frmShift>().Shift();
    const bool dialysis = RequestedStationID.trimmed().toUpper() == "DI";
    // This callback and the next hold references to local variables, so the plan must not be run
    // after this function has returned.
    plan.postLine = [&](const postingsave::PostingLine& line, const QString& slip) {
        const int r = line.row;
        const QString now = ServerNow().toString("MM/dd/yyyy HH:mm:ss");
        drug().AppendStockCard(patient.hospitalNumber, patient.id, line.itemId, now, slip, line.quantity, 0, line.amount,
                               CurrentUserID, text(r, kDosage), doctor, StockLocationID, QString(), patient.roomNumber,
                               shift, "CS", "CS", omitted, omitted, text(r, kRemarks), text(r, kRequestNumber),
                               out ? components::Arg("O") : omitted, 1, omitted, line.itemId, omitted, omitted, HostID);
        if (dialysis)
            db::openProcedure(conn(), "Dalvo_UpdateHemoRequestTag", {slip, line.itemId});
        // The station's request line is served by this issue, once.
        if (served.contains(r) && !ServeNursingRequest(conn(), served.value(r), slip, CurrentUserID))
            throw processedElsewhere(r, line.itemId, served.value(r));
    };
    const QString employee = SessionUser ? SessionUser->employeecode() : QString();
    plan.writeBacks = [&](db::Connection& c, const QString&) {
        // The line's own request, whatever item the line shows now.
        for (const Cancel& cancel : cancels)
            if (!CancelNursingRequestLine(c, patient.id, cancel.item, employee, cancel.requestNumber))
                throw processedElsewhere(cancel.row, cancel.item, cancel.requestNumber);
        // Tells the posting whether anything was written back, which is so for a save that only
        // cancels requests too.
        return !cancels.isEmpty();
    };

    plan.entry = &m_kept;
    QString slip;
    const Saved outcome = postingsave::outcomeAs<Saved>(
        postingsave::postAndReport(plan, &slip, "Nothing was saved; the requests are kept so that you can try again."));
    // The flags in posted() are set only after a full success, so that any other outcome leaves
    // the entry open to another try.
    if (outcome != Saved::Posted)
        return outcome;
    posted(slip);
    return Saved::Posted;
}

void RequestEntry::posted(const QString& slip)
{
    // An empty slip leaves the number shown so far in the header.
    if (!slip.isEmpty())
        header.chargeSlip = " " + slip;
    // The two flags serve different readers: LinesProcessed lets mayClose pass without a question,
    // SaveDone keeps save() from posting again.
    LinesProcessed = true;
    SaveDone = true;
}

bool RequestEntry::printSave(const QString& doctorBox)
{
    using namespace mdlMain;
    const QString station = m_kind.outPatient ? RequestedStationID : RequestedStationID.trimmed().toUpper();
    const QString file = m_kind.outPatient ? (station == "DI" ? "OPDChargeSlipHEMO.rpt" : "OPDChargeSlip.rpt")
                                           : (station == "DI" ? "ChargeSlipHEMO.rpt" : "ChargeSlip.rpt");
    if (doctorBox.isEmpty()
        && msgBox("Requesting Doctor is Empty.. Do you wish to proceed?", BoxIcon::Question, BoxButtons::YesNo, "Message")
            != BoxAnswer::Yes) {
        if (m_kind.outPatient && focusDoctorBox)
            focusDoctorBox();
        return false;
    }
    // A second call reports success without printing the slip again.
    if (SlipPrinted)
        return true;
    PrintAfterSave = true;
    // Has to be read before save(), which sets SaveDone itself. An entry saved earlier makes
    // save() return Skipped, and this flag lets the slip be printed all the same.
    const bool savedBefore = SaveDone;
    // Lines the server confirmed only late are not printed here: the posted list reprints them.
    if (save(doctorBox) != Saved::Posted && !savedBefore)
        return false;
    ChargeSlipValues v;
    v.NAME = header.name.trimmed();
    v.ADMNUM = header.admission.trimmed();
    v.HOSPNUM = header.hospitalNumber.trimmed();
    v.ROOM = header.room.trimmed();
    v.ENCODER = CurrentUserName;
    v.ISSUEDBY = m_kind.outPatient ? (m_cells.Rows() > 1 ? m_cells.TextMatrix(1, kNurse).trimmed() : QString())
                                   : m_requestingUser;
    v.TRANSTYPE = "CF";
    v.INPUTUSERID = CurrentUserID;
    // Read after the save, when the header holds the posted slip number rather than the forecast.
    v.REFNUM = header.chargeSlip.trimmed();
    v.DOCTOR = m_kind.outPatient ? QString() : header.doctorName.trimmed();
    v.ACCOUNT = m_kind.outPatient ? header.account.trimmed() : QString();
    v.HOSPITALNAME = CashInfo().HospitalName();
    v.HOSPITALADDRESS = CashInfo().HospitalAddress();
    try {
        std::shared_ptr<reportengine::Report> report;
        SetChargeSlipReport(report, file, v);
        OutputRequestSlip(report);
    } catch (const platform::AppError& e) {
        // The lines are saved; the slip can be printed again from the posted lists.
        msgBox(e.description(), BoxIcon::Critical);
    }
    // Set after a failed print as well, so this method does not print the entry again.
    SlipPrinted = true;
    return true;
}

} // namespace requests
