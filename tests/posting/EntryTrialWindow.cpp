/*
 * Runs an entry grid in a fixed-size dialog whose item lookups are answered from a small built-in
 * table, so rows can be filled in without a database query here. The constructor builds the
 * widgets, then hands the grid its buttons, total label, column table and callbacks; entry begins
 * at the first show. A typed code goes through lookUpItem, which fills the row's description,
 * stock and price, and commitQuantity later reads that price back from the grid to work out the
 * amount. Closing passes through closeEvent, where the grid can refuse it.
 */
#include "EntryTrialWindow.h"
#include "posting/QuantityText.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/Twips.h"
#include "shared/Numbers.h"
#include "shared/PriceRules.h"
#include "shared/mdlMain.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsToPixels;

namespace {
struct SampleItem {
    const char* code;
    const char* description;
    const char* stock;
    const char* price;
};
// Codes must be stored in upper case, because lookUpItem upper-cases the typed text before
// comparing. Stock and price are text since they go straight into grid cells.
const SampleItem kSamples[] = {
    {"1001", "PARACETAMOL 500MG TABLET", "120", "2.50"},
    {"1002", "GAUZE PAD 4X4 STERILE", "40", "8.75"},
    {"1003", "IV CANNULA GAUGE 22", "15", "45.00"},
    {"1004", "SYRINGE 5ML DISPOSABLE", "300", "6.00"},
    {"1005", "SURGICAL GLOVES SIZE 7", "8", "22.50"},
};

// Positions are in twips and the size is fixed at 1215 by 390. The last button starts at 9180 and
// so ends at 10395, level with the frame's right edge (120 + 10275).
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(1215), twipsToPixels(390));
    return b;
}
} // namespace

EntryTrialWindow::EntryTrialWindow(posting::EntryTable table, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("EntryTrialWindow");
    setWindowTitle("Entry Grid");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(twipsToPixels(10500), twipsToPixels(4620));

    Frame1 = new QGroupBox("&List of Requests", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twipsToPixels(120), twipsToPixels(120), twipsToPixels(10275), twipsToPixels(3735));
    grid = new EntryGrid(Frame1, "EntryTrialWindow");
    grid->flexMSEntry->setGeometry(twipsToPixels(60), twipsToPixels(300), twipsToPixels(10155), twipsToPixels(3315));

    cmdClearRow = button(this, "cmdClearRow", "&Clear Row", 120, 4020);
    lblTotalCaption = new QLabel("Total Charges", this);
    lblTotalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalCaption->setGeometry(twipsToPixels(2700), twipsToPixels(4035), twipsToPixels(1860), twipsToPixels(360));
    lblTotal = new QLabel(this);
    // Searches by object name, such as findChild, must use this string and not the member's name.
    lblTotal->setObjectName("lblPatInfo(6)");
    lblTotal->setFrameShape(QFrame::Panel);
    lblTotal->setFrameShadow(QFrame::Sunken);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setGeometry(twipsToPixels(4680), twipsToPixels(4035), twipsToPixels(1575), twipsToPixels(360));
    cmdPrintSave = button(this, "cmdPrintSave", "&Print", 6630, 4020);
    cmdSave = button(this, "cmdSave", "&Save", 7905, 4020);
    cmdClose = button(this, "cmdClose", "E&xit", 9180, 4020);

    grid->setButtons(cmdSave, cmdPrintSave, cmdClearRow);
    grid->setTotalLabel(lblTotal);
    // The window's amount rule serves the quantity commit and the price change alike.
    table.amount = [this](const platform::FlexGrid&, int, double quantity, double price) {
        // Must be assigned before setTable below, which passes the table on to the grid;
        // commitQuantity calls this rule through grid->table().
        return mdlMain::LineAmount(quantity, price, station);
    };
    grid->setTable(table);
    grid->setCommit([this](int row, int col, QString& text) {
        const auto& t = grid->table();
        // Returning false reports the entry as rejected. Columns other than quantity and code are
        // accepted without a check.
        if (col == t.quantityColumn)
            return commitQuantity(row, text);
        return col == t.codeColumn ? lookUpItem(row, text) : true;
    });
    grid->setLookup([this](int row, int, QString& text) { return lookUpItem(row, text); });

    connect(cmdClose, &QPushButton::clicked, this,
            [this] { platform::handlerGuard("EntryTrialWindow", "cmdClose_Click", [&](platform::Line&) { cmdClose_Click(); }); });
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        platform::handlerGuard("EntryTrialWindow", "Form_KeyDown", [&](platform::Line&) { cmdClose_Click(); });
        return true;
    });
}

void EntryTrialWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be hidden and shown again; the flag keeps a later show from restarting entry.
    if (!m_started) {
        m_started = true;
        grid->beginEntry();
    }
}

bool EntryTrialWindow::lookUpItem(int row, QString& code)
{
    // Changes the caller's string, even when no item matches, so " 1001 " becomes "1001".
    code = code.trimmed().toUpper();
    for (const auto& item : kSamples) {
        if (code == item.code) {
            auto* g = grid->flexMSEntry;
            const auto& t = grid->table();
            g->setTextMatrix(row, t.descriptionColumn, item.description);
            g->setTextMatrix(row, 5, item.stock);
            g->setTextMatrix(row, t.unitPriceColumn, item.price);
            return true;
        }
    }
    mdlMain::InfoBox("Item code not found.");
    return false;
}

bool EntryTrialWindow::commitQuantity(int row, const QString& text)
{
    // Refused text leaves before any cell is written, so the old amount and total stay.
    if (!posting::quantityTextAccepted(text))
        return false;
    auto* g = grid->flexMSEntry;
    const auto& t = grid->table();
    const double price = numbers::numberAtStart(g->TextMatrix(row, t.unitPriceColumn));
    g->setTextMatrix(row, t.amountColumn, t.amount(*g, row, numbers::numberAtStart(text), price));
    // Has to follow the amount write so the total takes in the new value: quantity 3 of item 1001
    // passes 3 and 2.50 to the amount rule first.
    grid->refreshTotal();
    return true;
}

// Shared by the Exit button and Escape, so both reach the confirmation in closeEvent.
void EntryTrialWindow::cmdClose_Click() { close(); }

void EntryTrialWindow::closeEvent(QCloseEvent* e)
{
    // Starts as true, so the window closes unless confirmClose actually returns false.
    bool mayClose = true;
    platform::handlerGuard("EntryTrialWindow", "Form_QueryUnload", [&](platform::Line&) { mayClose = grid->confirmClose(); });
    if (!mayClose) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
