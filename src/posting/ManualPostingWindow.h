#pragma once
#include "platform/AppError.h"
#include "posting/EntryGrid.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <QHash>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace posting {
class ManualPostingEntry;
struct OutPatientTexts;
struct OutPatientHeader;
struct PostingHeader;
enum class VisitChoice;
enum class AccountChoice;
} // namespace posting

// The header of the windows that charge an admission: the banners, the posted list's button,
// the admission box with its look-up and the patient's labels lblPatInfo(0) to (6).
struct AdmissionHeaderControls {
    QLabel* lblVIP = nullptr;
    QLabel* lblExecPackage = nullptr;
    QPushButton* cmdPosted = nullptr;
    QGroupBox* fraPatInfo = nullptr;
    QLineEdit* txtFind = nullptr;
    QPushButton* cmdFind = nullptr;
    QLabel* lblPatInfo[7] = {};
    QTimer* timerB = nullptr;
};

// The header of the windows that charge an out-patient visit: the posted list's button, the
// OPD and account boxes with their look-ups, the patient's labels lblPatInfo(0) to (3), the
// doctor's name, the slip and the totals (the discount and gross stay hidden).
struct VisitHeaderControls {
    QPushButton* cmdPosted = nullptr;
    QGroupBox* fraPatInfo = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QPushButton* cmdHospNum = nullptr;
    QLabel* lblPatInfo[4] = {};
    QLineEdit* txtAcctNum = nullptr;
    QPushButton* cmdAcctNum = nullptr;
    QLabel* lblAccount = nullptr;
    QLabel* lblDoctor = nullptr;
    QLabel* lblChargeSlip = nullptr;
    QLabel* lblNet = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLabel* lblGross = nullptr;
    QLabel* lblDiscount = nullptr;
};

// What the manual posting windows show alike below their own patient header: the target
// location (JEM_old only), the entry grid, Clear Row, the foundation banner and Print, Save and
// Exit; the doctor box with its look-up, Esc and the closing question. Each window builds its
// header and hands over its logic.
class ManualPostingWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit* txtDocCode;
    QPushButton* cmdDocCode;
    QGroupBox* fralocation;
    QLineEdit* txtTargetLocationID;
    QPushButton* cmdSearchLocation;
    QLabel* lblLocation;
    QGroupBox* Frame1;
    EntryGrid* grid;
    QPushButton* cmdClearRow;
    QLabel* lblKorvata;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    // Set by the location search button: the next validation lists every location.
    bool LocationSearchRequested = false;

    void cmdDocCode_Click();
    void cmdSearchLocation_Click();
    void cmdClose_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    // Validates the target location box; false holds the focus in the box being left.
    bool validateTargetLocation();

protected:
    // Where the designed window puts its lower part (twips): the location frame, the grid's
    // frame and height, the buttons; and where they go for the clients without the frame.
    struct Placement {
        int locationTop;
        int gridTop;
        int gridHeight;
        int buttonsTop;
        int gridTopWithoutLocation;
        int buttonsTopWithoutLocation;
    };
    ManualPostingWindow(const char* owner, const QString& caption, const Placement& placement, QWidget* parent);

    // A rectangle given in twips, in pixels.
    static QRect twips(int left, int top, int width, int height);
    // A sunken value label, showing one blank as the header's labels start.
    static QLabel* valueLabel(QWidget* parent, const QString& name, const QRect& at,
                              Qt::Alignment align = Qt::AlignLeft);
    // A text box at the designed place.
    static QLineEdit* placedBox(QWidget* parent, const char* name, const QRect& at);
    // Enter in the box runs the handler under its name instead of typing.
    void onEnter(QLineEdit* box, const char* routine, std::function<void()> action);
    // The OPD box with its look-up and the slip forecast on one row of the header frame, the
    // account box with its look-up and the account's name on another.
    struct VisitRows {
        QLineEdit*& visitBox;
        QPushButton*& visitButton;
        QLabel*& slip;
        const char* slipName;
        QLineEdit*& accountBox;
        QPushButton*& accountButton;
        QLabel*& accountName;
        const char* accountNameName;
    };
    static void placeVisitRows(QWidget* frame, int visitTop, int accountTop, const VisitRows& rows);
    // The patient's texts in the OPD box and lblPatInfo(0..3).
    static void showPatientTexts(const posting::OutPatientTexts& texts, QLineEdit* visitBox, QLabel* const (&labels)[4]);
    // The patient's name on one row, the hospital number, sex and age on the next
    // (lblPatInfo(0..3)), captions at the left of the header frame.
    static void placePatientRows(QWidget* frame, QLabel* (&labels)[4], int nameTop, int numberTop,
                                 const QString& numberCaption);
    // The header's right column, one a row: the net, gross and discount labels and the
    // discount percent box. Returns the gross and discount controls with their captions.
    static QList<QWidget*> placeTotals(QWidget* frame, const int (&rows)[4], QLabel*& net, QLabel*& gross,
                                       QLabel*& discount, QLineEdit*& discountBox);
    // The doctor's box and button, made in the window's header; its name label.
    void placeDoctor(QWidget* frame, const QRect& box, const QRect& button, QLabel* name);
    // Builds the admission header (the posted list's button captioned `postedCaption`) with
    // the doctor's box, and wires its find, its posted list and the VIP banner's blink;
    // `find` runs the window's find.
    void placeAdmissionHeader(AdmissionHeaderControls& c, const QString& postedCaption, std::function<void()> find);
    // Shows the admission header's texts.
    void showAdmissionHeader(AdmissionHeaderControls& c, const posting::PostingHeader& h, bool patientKept);
    // What the window does after a find of the admission: refused or not found closes the
    // grid, accepted opens it.
    void admissionFound(AdmissionHeaderControls& c, bool accepted);
    // Nothing is charged: the line being edited is left, the grid and the save buttons closed.
    void closeEntry();
    // Builds the visit header (the posted list's button captioned `postedCaption`) with the
    // doctor's box, and wires its look-ups and posted list; `choose` and `account` run the
    // window's visit and account choices.
    void placeVisitHeader(VisitHeaderControls& c, const QString& postedCaption, std::function<void()> choose,
                          std::function<void()> account);
    void showVisitHeader(VisitHeaderControls& c, const posting::OutPatientHeader& h, bool visitKept);
    // What the window does after the visit choice and after the account choice.
    void visitChosen(VisitHeaderControls& c, posting::VisitChoice outcome);
    void accountChosen(VisitHeaderControls& c, posting::AccountChoice outcome, const posting::OutPatientHeader& h);
    // The gross, discount and net labels from the grid's total.
    void refreshVisitTotals(VisitHeaderControls& c);
    // The focus order: the header's controls (made after the lower part), then the lower part.
    void finishTabOrder(QWidget* lastHeaderControl);
    // Wires the logic, the grid's table and commits, the buttons and Esc; runs the load.
    void connectEntry(posting::ManualPostingEntry& entry, posting::EntryTable table);
    // The load's part below the header: the layout per client, the grid and buttons closed.
    void loadLower();
    // Empties the header, the boxes and the grid after a save; the grid waits for a new patient.
    void ClearAll();
    // The doctor box's text; empty for a window without one.
    QString doctorBox() const;

    virtual void showHeader() = 0;
    virtual QWidget* patientBox() const = 0;

    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a handler of the window under its name, as every handler reports its failure.
    template <class F>
    void handler(const char* routine, F&& body)
    {
        grid->whileHandling([&] { platform::handlerGuard(m_owner, routine, [&](platform::Line&) { body(); }); });
    }
    // The box being left holds the focus when its location is not found.
    void holdUnlessLocationValid(QObject* box, const char* routine);

    const char* m_owner;

private:
    Placement m_placement;
    struct EnterAction {
        const char* routine;
        std::function<void()> action;
    };
    QHash<QObject*, EnterAction> m_enter;
    posting::ManualPostingEntry* m_posting = nullptr;
    QLabel* m_doctorName = nullptr;
    // The admission box, whose leaving checks the target location; the VIP banner's timer.
    QLineEdit* m_admissionBox = nullptr;
    QTimer* m_vipTimer = nullptr;
    // Moving into the visit header leaves the line being edited uncommitted.
    bool m_headerFocusHidesEditor = false;
    // The controls closed while the entry waits for the server's answer on its save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
