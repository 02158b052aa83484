#pragma once
// The shared routines of the desk's main module.
#include "app/Globals.h"
#include "db/Recordset.h"
#include <QString>
#include <QVariant>

namespace platform { class FlexGrid; }

namespace mdlMain {

void InfoBox(const QString& prompt);
void ErrorBox(const QString& text);
bool HasFraction(const QString& text);
double ValD(const QString& text);
QVariant NullToDefault(const QVariant& value, const QVariant& defaultValue);
QString GetServerDateTime();
// The server's clock as a date-time (for stamping postings at the moment they are saved).
QDateTime ServerNow();

bool IsGridColumnWhole(const platform::FlexGrid& grid, short column);
void HighlightGridRow(platform::FlexGrid& grid, bool flag);
// Shows a recordset in a list the way a bound list does: the field names as headers, one row
// a record, up to the given number of columns.
void ShowRecordset(platform::FlexGrid& grid, const db::Recordset& rows, int columns);
double SumGridColumn(const platform::FlexGrid& grid, int column, int firstRow);
bool IsDuplicateInGridColumn(const platform::FlexGrid& grid, int column, const QString& text, int firstRow);

// Hospital profile and settings.
bool LoadHospitalInfo();
void LoadDiscountRates();
void LoadHospitalFlags();
QVariant GetFieldOrDefault(const db::Recordset& rs, const QString& fieldName, const QVariant& defaultValue);
bool ColumnExists(const QString& tableName, const QString& columnName);

// Switches.
bool GetInvSwitch(const QString& key);
bool GetPharmaSwitch(const QString& key);
bool GetPharmaSwitchKey(const QString& key);
void LoadSwitches();

} // namespace mdlMain
