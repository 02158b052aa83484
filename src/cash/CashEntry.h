#pragma once
// The cash assessment's own logic, apart from its window: the buyer and its look-ups, the
// lines of the item grid with the cash price rules, the discounts and VAT, the totals, the
// save under a new assessment number and the assessment slip. It works on the grid's cells
// and on the form's values; tests drive it without showing the window.
#include "shared/SaveFailure.h"
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>

namespace platform { class FlexGrid; }

namespace cash {

// The grid's columns (0 is the fixed column).
enum Col {
    kCode = 1,
    kDescription = 2,
    kBrand = 3,
    kUOM = 4,
    kUnitPrice = 5, // gross unit price
    kAtCost = 6,
    kQuantity = 7,
    kStock = 8,
    kGross = 9,
    kVAT = 10,
    kTaxable = 11,
    kDiscount = 12,
    kAmount = 13,
    kWorkingPrice = 14, // the unit price the amount is computed from
    kDiscountMark = 15,
    kInPrice = 16,  // the row's in-patient unit price, kept when the row is filled
    kOutPrice = 17, // the row's out-patient unit price, kept when the row is filled
    kFixedPrice = 26,
    kMDRP = 29,
    kSeniorFlag = 34,
    kVATExemptFlag = 36,
    kColumns = 41,
};
constexpr int kLines = 39;

enum class DiscountOption { None, SeniorCitizen, Others };

// What the window shows and the clerk sets: the rules read and write these values, the window
// puts them on its controls.
struct CashForm {
    // Buyer.
    bool inPatient = false;
    bool outPatient = false;
    bool dialysis = false;
    bool korvata = false;
    bool dialysisShown = false;
    QString dialysisCaption = QStringLiteral("Dialysis Patient / Senior Citizen");
    bool korvataShown = false;
    QString caption = QStringLiteral("WALK-IN");
    QString idNumber;
    QString hospNum;
    QString patName;
    QString room;
    QString doctorId;
    QString doctor;
    bool masterInfoEnabled = false;
    bool patNameEnabled = true;
    bool printSaveEnabled = true;
    QString markUp;
    bool markUpShown = false;
    QString plan;
    bool planShown = false;
    // Class panel ("4. Discounts").
    bool typeAShown = true;
    bool typeA = false;
    bool typeAEnabled = true;
    bool typeAPanelEnabled = false;
    QStringList classes;
    QString classText;
    QStringList percents;
    QString percentText;
    // Options panel ("Discount Types").
    bool optionsShown = false;
    DiscountOption option = DiscountOption::None;
    QStringList others;
    QString othersText;
    bool othersEnabled = false;
    QString rateText;
    bool rateShown = false;
    // Numbers of the buyer's cards.
    QString scNumber;
    bool scNumberLocked = false;
    QString gsisNumber;
    bool zulNumbersShown = true;
    QString scpwdId;
    bool scpwdIdShown = true;
    // Legend and totals.
    bool vatExemptLegendShown = false;
    bool priceLegendShown = true;
    QString total;
    QString discount;
    bool vatColumnsShown = false;
};

class CashEntry {
public:
    explicit CashEntry(platform::FlexGrid& cells);

    CashForm form;
    QString AssessmentNumber;
    QString PatientRoomID;
    double MarkUpVATRate = 0;
    double MarkUpCash = 0, MarkUpEmployee = 0, MarkUpSeniorIn = 0, MarkUpSeniorOut = 0;
    bool IsChargeAtCost = false;
    bool IsSeniorPWDDiscount = false;
    // The share a senior's or PWD's discount takes off a line, whatever percent the panel shows.
    static constexpr double kSeniorPWDShare = 0.2;
    bool IsLoading = false;

    // What the window does for the rules: give a control the focus, lay the grid out afresh
    // (editor hidden), and show the form's values again.
    enum class Focus { IdBox, NameBox, DoctorBox, Grid, Editor, Others, Class };
    std::function<void(Focus)> focus;
    std::function<void()> gridReset;
    std::function<void()> showForm;
    // The entry emptied for the next buyer (a save, a print, Clear All, a late-confirmed save):
    // the window makes itself ready as when it opened. Not while the window loads.
    std::function<void()> cleared;
    // The window's part while the assessment waits for the server's answer on its save (held):
    // its controls closed, and opened again once the answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

    // Opening: the lists per client, the presets and an empty walk-in assessment.
    void Form_Load();

    // Each change the clerk makes below is refused, with the reason, while the assessment waits
    // for the server's answer on its save: what is on screen is what the server answers for.

    // Buyer boxes: each runs its cascade when its value changes.
    void setInPatient(bool ticked);
    void setOutPatient(bool ticked);
    void setDialysis(bool ticked);
    void setKorvata(bool ticked);
    // The id text changed (by the clerk): the name and hospital number are emptied.
    void idChanged(const QString& text);
    // The registered-patient look-up of the id box (the patient list when not found).
    void cmdIdnum_Click();
    // The walk-in's name box left: an empty box becomes "CASH".
    void patNameLeft();
    // A box the clerk types into and the save reads (name, doctor, card numbers, percent);
    // false when the entry is held (told).
    bool type(QString CashForm::*box, const QString& text);
    enum class DoctorChoice { Cancelled, NotFound, Chosen };
    DoctorChoice cmdDocCode_Click();

    // The editor's commit on a cell (Enter, double click, the "..." button); true accepts the
    // text into the cell.
    bool commit(int row, int col, QString& text);
    bool cmdEntry_Click(int row, QString& text);
    // Takes a line out; the lines below move up. Refused while the entry is held.
    void clearFields(int row);

    // The selling price of the current item on the row, with its in-patient and out-patient prices.
    double SetRowSellingPrice(int row, const QString& code, double& inPrice, double& outPrice);

    // Discounts.
    void ComputeAllDiscounts();
    void RemoveDiscounts();
    double ComputeDiscount(double amount, double costAmount) const;
    bool checkDiscountType();
    // The rate the discount would apply is no percent from 0 to 100: true after the message.
    bool discountRateRefused() const;
    // A rate's text read strictly as a percent from 0 to 100, with one "%" allowed at its end;
    // blank is no discount, nothing when it is no such percent.
    static std::optional<double> typedRate(const QString& text);
    void chkTypeA_Click(bool ticked);
    void cboClass_Click(const QString& entry);
    void cmdApplyA_Click();
    // The discount option chosen on its button: the option's own handler runs.
    void chooseOption(DiscountOption option);
    void optNone_Click();
    void optSeniorCitizen_Click();
    void optManual_Click();
    void cboOthers_Click(const QString& entry);
    void cmdComputeDisc_Click();
    void UpdateSCPPWDIDVisibility();

    // Rounding and totals.
    double Round2(double value) const;
    QString FormatNumber2(double value) const;
    double GetTotalCharges() const;
    double GetTotalDiscount() const;
    double GetFinalSellingPrice(double price) const;

    // Buyer plans and mark-ups.
    static QString GetHospitalPlan(const QString& id);
    void GetMarkUp(const QString& item);
    void ComputeDialysisPatient();

    // Rows.
    bool BlankRow(int row) const;
    int BlankRows() const;
    bool CanSaveRow(int row) const;
    bool CanSave() const;
    QString NoSaveRows() const;
    bool ValidateQuantity();
    bool ValidateZeroQuantity() const;
    void ClearRow(int row);
    void ClearAll(bool clearTotals);
    void ClearInfo();

    // Saving: the window's "&Save" (print false) and "Save/&Print" (print true).
    bool Save(bool print);
    bool SaveAssessment(bool print);
    // The slip of the assessment just saved; the window is cleared afterwards.
    void PrintAssessSlip();

    // The values of one line as the save writes it.
    double GetRowAmount(int row) const;
    double GetRowUnitPrice(int row) const;
    struct DiscountInfo {
        double discount = 0;
        QString name;
        QString type;
        double rate = 0;
    };
    DiscountInfo GetRowDiscountInfo(int row) const;

    static QString discountCode(const QString& entry) { return entry.left(2); }

private:
    bool setRow(int row, const QString& code);
    bool setRow2(int row, const QString& code);
    bool searchItem(const QString& code);
    bool commitQuantity(int row, const QString& text);
    void paintCode(int row);
    void clearGrid();
    bool hasLines() const;
    void refreshTotals();
    void resetBuyerForCategory();
    // The class panel as the window opens it: a class discount is the clerk's choice for one
    // buyer, never passed to the next.
    void resetClassPanel();
    bool linesStillFound();
    // The mark-up or plan of the buyer found as `id`; an empty id (no buyer) shows none.
    void showPlanOf(const QString& id);
    QString slipDiscountName() const;
    // The assessment slip's header as the save prints it; the save keeps it with the lines
    // for a reprint.
    QList<QPair<QString, QString>> slipHeader() const;
    double cell(int row, int col) const;
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& value);

    platform::FlexGrid& m_cells;
    bool m_noStockRefusal = false;
    // The buyer the last look-up took, as its boxes showed it: the lines on screen were priced
    // for it, and a new look-up the clerk declines goes back to it.
    struct FoundBuyer {
        QString idNumber, hospNum, patName;
    };
    FoundBuyer m_found;
    // The lines on screen, their subject the buyer: cleared, as after their own save, when the
    // server confirms their save late.
    savefailure::KeptEntry m_kept{
        [this] { return hasLines() ? form.idNumber.trimmed() + " " + form.patName.trimmed() : QString(); },
        [this](const QString& number) {
            AssessmentNumber = number;
            ClearAll(true);
            if (showForm)
                showForm();
        },
        [this](bool held) {
            if (heldChanged)
                heldChanged(held);
        },
        [this] { return "the cash assessment of " + form.patName.trimmed(); }};
};

} // namespace cash
