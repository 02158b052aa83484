#pragma once
// The start routine of the desk and its steps.
#include <QString>

namespace mdlMain {

// The program's entry: one running copy, the components, the sign-in, the splash, the
// connection, the host id, switches, components connected, profile, rates and flags, the
// signed-in employee, the hospital record and the main window.
void Main();
// Creates the shell object and the eighteen components by ProgID; on a failure it shows the
// error with the ProgID, ends the program and returns false.
bool CreateComponents();
// Connects the seventeen database components, one splash step each, and reads the options;
// true when every component connected.
bool ConnectAll();
// The connection string with every "Database=" element pointing at the database.
QString SetConnStrDatabase(const QString& connectionString, const QString& databaseName);

} // namespace mdlMain
