#pragma once
// The numbered reports the report window builds by itself: for each number its title, report
// file, the parameter fields it fills and with what, and its settings.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace printing {

// The values a caller hands the report window before showing it; each catalogue entry reads
// the few it needs.
struct ReportMembers {
    QString LocationID;
    QString RevenueID;
    QString vlRefnum;
    bool Checked = false;
    QString PatientName;
    QString Doctor;
    QString OnHand;
    QString HospNum;
    QString DrugName;
    QString DrugCode;
    QString AdmNum;
    QString ReportDate;
    short WhatReport = 0;
    // A date handed in as a date is kept as its short-date text (setEndDate).
    QString EndDate;
    short WhatType = 0;
    QString IDnumber;
    short Shift = 0;
    QString Chargeslip;
    QString DiscNameAssess;
    QString TankNum;
    QString ItemID;
    QString StartDate;
    short IN_OR_OUT = 0;
};

using MemberValue = std::function<QVariant(const ReportMembers&)>;

struct CatalogueParameter {
    QString name;      // as compared: trimmed, upper case
    MemberValue value; // a QString, or a short for the integer parameters
};

enum class GroupTree {
    Shown,
    OffBeforeOpening,     // switched off with the title, before the file is opened
    OffAfterParameters,   // switched off once the parameters are filled
};

struct CatalogueEntry {
    short number = 0;
    std::function<QString(const ReportMembers&)> title; // empty: the window keeps "Form1"
    QString file;
    QList<CatalogueParameter> parameters;
    bool offersExport = true; // the automatic Excel copy, for the one client that has it
    GroupTree groupTree = GroupTree::Shown;
    QString logOnDatabase = QStringLiteral("INVENTORY");
};

const QList<CatalogueEntry>& reportCatalogue();
// The entry of that number; null for a number outside the catalogue.
const CatalogueEntry* findCatalogueEntry(int number);

} // namespace printing
