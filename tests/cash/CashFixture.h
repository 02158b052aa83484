#pragma once
// The cash assessment's logic over the demo hospital, on the cells of its grid, with helpers
// that enter lines as the clerk's editor commits them.
#include "DemoHospital.h"
#include "cash/CashEntry.h"
#include "components/Doctor.h"
#include "components/Patient.h"
#include "components/PickList.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "shared/clsPharmaSwitches.h"
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include "support/ProcedureOverride.h"
#include <functional>
#include <stdexcept>

namespace cash_test {
using testsupport::connected;

// A failure of each kind a save may meet: the desk's own error, a library's, and anything else.
struct Failure {
    const char* what;
    std::function<void()> raise;
};
inline const Failure kEveryKindOfFailure[] = {
    {"the desk's own error", [] { throw platform::AppError(5, "test", "The billing server refused the line."); }},
    {"a library's error", [] { throw std::runtime_error("The billing server refused the line."); }},
    {"anything else", [] { throw 42; }},
};
inline const QString kNothingSaved = QStringLiteral("Nothing was saved; the entry is kept so that you can try again.");

class CashAssessment : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::openDemoDesk(conn());
        prompts->allowUnscriptedOk();
        // The discount classes and rates the cash desk reads, in place of the demo's.
        exec("DELETE FROM Build_File.tbCoRevenueCode");
        exec("DELETE FROM Build_File.tbCoDiscountRates");
        for (const auto& [id, name] : {std::pair{"CF", "SENIOR CITIZENS DISCOUNT"}, {"PW", "PWD DISCOUNT"},
                                       {"CZ", "CASH DISCOUNT"}, {"AC", "AT COST"}})
            exec("INSERT INTO Build_File.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus) "
                 "VALUES (?, ?, 'D', 'Y', 'Y', 'A')",
                 {id, name});
        exec("INSERT INTO Build_File.tbCoDiscountRates (DiscountCode, RevenueID, Rate, ChargeAtCost) VALUES "
             "('CF', 'CS', 20, 0), ('PW', 'PH', 20, 0), ('CZ', 'CS', 10, 0), ('AC', 'CS', 0, 1)");
        // The cash desk's own Type A list, in place of the demo's.
        exec("DELETE FROM tbPharmaDiscounts");
        exec("INSERT INTO tbPharmaDiscounts (Discount, DiscountName, DiscountCode, TypeA) VALUES (5, 'FIVE', 'F5', 1), "
             "(10, 'TEN', 'T10', 1), (15, 'NOT A', 'X', 0)");
        cells.setRows(cash::kLines + 1);
        cells.setCols(cash::kColumns);
        cells.setFixedCols(1);
        // The slip goes straight to the printer, in place of the demo's preview; the tests of
        // the preview turn it on themselves.
        setSwitch("tbPharmaSwitch", "16", false);
    }

    void loadSwitches() { PharmaSwitches().Load(conn(), mdlMain::ClientName); }
    void setSwitch(const char* table, const QString& key, bool on)
    {
        exec(QString("DELETE FROM %1 WHERE IDKey = ?").arg(table), {key});
        exec(QString("INSERT INTO %1 (IDKey, KeyValue) VALUES (?, ?)").arg(table), {key, on ? 1 : 0});
        loadSwitches();
    }

    // Commits a code and then (when given) a quantity on the row, as the editor does.
    bool line(int row, const QString& code, const QString& quantity = {})
    {
        cells.setCurrentCell(row, cash::kCode);
        QString text = code;
        if (!entry.commit(row, cash::kCode, text))
            return false;
        cells.setTextMatrix(row, cash::kCode, text);
        if (quantity.isEmpty())
            return true;
        return commitQuantity(row, quantity);
    }
    bool commitQuantity(int row, QString quantity)
    {
        cells.setCurrentCell(row, cash::kQuantity);
        const bool ok = entry.commit(row, cash::kQuantity, quantity);
        if (ok)
            cells.setTextMatrix(row, cash::kQuantity, quantity);
        return ok;
    }
    // A line put straight into the cells: code, flags and a committed quantity and gross.
    void cellsLine(int row, const QString& code, double quantity, double gross, bool seniorFlag, bool vatExempt,
                   double atCost = 0)
    {
        cells.setTextMatrix(row, cash::kCode, code);
        cells.setTextMatrix(row, cash::kDescription, "ITEM " + code);
        cells.setTextMatrix(row, cash::kQuantity, QString::number(quantity));
        cells.setTextMatrix(row, cash::kGross, QString::number(gross, 'f', 2));
        cells.setTextMatrix(row, cash::kAmount, QString::number(gross, 'f', 2));
        cells.setTextMatrix(row, cash::kUnitPrice, QString::number(quantity ? gross / quantity : 0));
        cells.setTextMatrix(row, cash::kWorkingPrice, QString::number(quantity ? gross / quantity : 0));
        cells.setTextMatrix(row, cash::kAtCost, QString::number(atCost));
        cells.setTextMatrix(row, cash::kSeniorFlag, seniorFlag ? "1" : "0");
        cells.setTextMatrix(row, cash::kVATExemptFlag, vatExempt ? "1" : "0");
    }
    QString at(int row, int col) const { return cells.TextMatrix(row, col); }

    platform::FlexGrid cells;
    cash::CashEntry entry{cells};
};

} // namespace cash_test
