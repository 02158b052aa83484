#pragma once
#include "support/ViewedReport.h"
// What the posting windows' save tests check: a stock-card row's values by position, and the
// charge slip as the report window receives it.
#include "db/Recordset.h"
#include "platform/ModalDisplay.h"
#include <gtest/gtest.h>
#include <QVariant>
#include <tuple>
#include <vector>
#include "posting/ManualPostingEntry.h"
#include "printing/frmView.h"
#include "support/ProgramFolder.h"
#include <QTemporaryDir>
#include "reportengine/Report.h"
#include "reportengine/Rendering.h"
#include <QHash>
#include <QString>

namespace posting_test {

// A value AppendStockCard was handed: its position (1 to 28), the column it lands in, and the
// value (null: none was passed).
using CardValue = std::tuple<int, const char*, QVariant>;

inline void expectCardValues(const db::Recordset& rows, int row, const std::vector<CardValue>& values)
{
    for (const auto& [position, column, expected] : values) {
        SCOPED_TRACE(std::to_string(position) + " " + column);
        const QVariant v = rows.at(row, column);
        if (expected.isNull())
            EXPECT_TRUE(v.isNull() || v.toString().isEmpty()) << v.toString().toStdString();
        else if (expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::Int)
            EXPECT_DOUBLE_EQ(v.toDouble(), expected.toDouble());
        else
            EXPECT_EQ(v.toString(), expected.toString());
    }
}

// A save test's side of the slip: the desk's own report files, slips printed into a folder of
// their own, and the clearings of the window counted (its lines emptied).
struct SaveSide {
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    int cleared = 0;

    void start(posting::ManualPostingEntry& entry)
    {
        entry.clearAll = [this, &entry] {
            ++cleared;
            entry.clearLines();
        };
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
    }
    ~SaveSide() { reportengine::setPrintToFolder({}); }
};

using testsupport::Previewed;
using testsupport::previewInto;

} // namespace posting_test
