// Every report file of reports/ and its client folders, rendered over the demo hospital, must
// be readable on paper: nothing prints over anything else, nothing leaves the printable area,
// every total shows its whole value, and a total stands under its own column. The files are
// found by walking the folder, so a new one is held to the same rules as it arrives.
#include "DemoHospital.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "reportengine/Report.h"
#include "reportengine/ValueFormat.h"
#include "support/DeskFixture.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
using namespace reportengine;

QStringList reportFiles()
{
    const QDir reports(QDir(qEnvironmentVariable("DALVO_SOURCE_DIR")).filePath("reports"));
    QStringList files;
    QDirIterator it(reports.path(), {"*.rpt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << reports.relativeFilePath(it.next());
    files.sort();
    return files;
}

QString bandName(SectionKind k)
{
    static const char* names[] = {"report header", "page header", "group header", "details",
                                  "group footer",  "page footer", "report footer"};
    return names[int(k)];
}

QString describe(const PageItem& it)
{
    if (it.kind == PageItem::Kind::Line)
        return bandName(it.band) + " line";
    return bandName(it.band) + " \"" + it.text + "\"";
}

// Where an item can print. A fixed text covers its own width inside its box; a field or a
// summary may fill its whole box, whatever value it shows today; a text is at least one line
// of its font tall; a line is as thick as its pen.
QRectF reach(const PageItem& it)
{
    if (it.kind == PageItem::Kind::Line) {
        QRectF r = QRectF(it.rect.topLeft(), it.rect.bottomRight()).normalized();
        const double pen = std::max(1, it.lineWidth) / 2.0;
        return r.adjusted(r.width() < pen ? -pen : 0, r.height() < pen ? -pen : 0, r.width() < pen ? pen : 0,
                          r.height() < pen ? pen : 0);
    }
    const QFontMetricsF fm(twipFont(it.font));
    QRectF r = it.rect;
    r.setHeight(std::max(r.height(), fm.height()));
    if (it.object == ReportObject::Kind::Text && !it.wrap) {
        const double w = fm.horizontalAdvance(it.text);
        const double left = it.align == Align::Right    ? r.right() - w
                            : it.align == Align::Center ? r.center().x() - w / 2
                                                        : r.left();
        r.setLeft(left);
        r.setWidth(w);
    }
    return r;
}

bool overlap(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    return both.width() > 0.5 && both.height() > 0.5;
}

bool inside(const QRectF& area, const QRectF& r)
{
    return r.left() >= area.left() - 0.5 && r.right() <= area.right() + 0.5 && r.top() >= area.top() - 0.5 &&
           r.bottom() <= area.bottom() + 0.5;
}

// The faults of one rendered report.
QStringList pageFaults(const ReportDefinition& def, const Rendering& out)
{
    QStringList faults;
    const QRectF printable(def.margins.left(), def.margins.top(),
                           def.paper.width() - def.margins.left() - def.margins.right(),
                           def.paper.height() - def.margins.top() - def.margins.bottom());
    for (int p = 0; p < out.pageCount(); ++p) {
        const QString page = "page " + QString::number(p + 1) + ": ";
        QList<const PageItem*> items;
        for (const PageItem& it : out.pages[p].items)
            if (it.kind == PageItem::Kind::Line || it.object != ReportObject::Kind::Text || !it.text.isEmpty())
                items << &it;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const PageItem& a = *items[i];
            if (!inside(printable, reach(a)))
                faults << page + describe(a) + " lies outside the printable area";
            if (a.object == ReportObject::Kind::Text && a.kind == PageItem::Kind::Text && !a.wrap &&
                a.text != a.value.toString())
                faults << page + bandName(a.band) + " \"" + a.value.toString() + "\" is cut to \"" + a.text + "\"";
            if (a.object == ReportObject::Kind::Summary && (a.text.isEmpty() || a.text != formatValue(a.value, a.format)))
                faults << page + bandName(a.band) + " total " + formatValue(a.value, a.format) + " shows as \"" + a.text + "\"";
            for (qsizetype j = i + 1; j < items.size(); ++j) {
                const PageItem& b = *items[j];
                if (a.kind == PageItem::Kind::Line && b.kind == PageItem::Kind::Line)
                    continue;
                if (overlap(reach(a), reach(b)))
                    faults << page + describe(a) + " and " + describe(b) + " overlap";
            }
        }
    }
    return faults;
}

// The report of a file with its sections that hang on a total shown whatever it is; null when
// the file has none.
std::shared_ptr<Report> withEverySectionShown(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    QJsonArray sections = root.value("sections").toArray();
    bool hangs = false;
    for (QJsonValueRef v : sections) {
        QJsonObject s = v.toObject();
        hangs = hangs || s.contains("suppressIfZero") || s.contains("suppressIfNonZero");
        s.remove("suppressIfZero");
        s.remove("suppressIfNonZero");
        v = s;
    }
    if (!hangs)
        return nullptr;
    root.insert("sections", sections);
    return Report::fromJson(QJsonDocument(root).toJson(), QFileInfo(path).fileName());
}

bool isFooter(const Section& s) { return s.kind == SectionKind::GroupFooter || s.kind == SectionKind::ReportFooter; }

// Faults the file shows whatever its data: a footer with a label but no total, and a total
// standing under a column of figures (right-aligned) that is not the column it totals, unless
// its footer also totals that column there (a gross, the discount off it and the net).
QStringList definitionFaults(const ReportDefinition& def)
{
    QStringList faults;
    QList<ReportObject> figureColumns;
    for (const Section& s : def.sections)
        if (s.kind == SectionKind::Details && !s.suppress)
            for (const ReportObject& o : s.objects)
                if (o.kind == ReportObject::Kind::Field && o.source == ReportObject::Source::Column && o.align == Align::Right)
                    figureColumns << o;
    for (const Section& s : def.sections) {
        if (!isFooter(s) || s.suppress)
            continue;
        const auto has = [&](ReportObject::Kind k) {
            return std::any_of(s.objects.begin(), s.objects.end(), [k](const ReportObject& o) { return o.kind == k; });
        };
        if (has(ReportObject::Kind::Text) && !has(ReportObject::Kind::Summary))
            faults << bandName(s.kind) + " has a label but no total";
        const auto under = [](const ReportObject& o, const ReportObject& column) {
            return o.kind == ReportObject::Kind::Summary && o.rect.left() < column.rect.right() &&
                   column.rect.left() < o.rect.right();
        };
        const auto totals = [](const ReportObject& o, const ReportObject& column) {
            return o.name.compare(column.name, Qt::CaseInsensitive) == 0;
        };
        for (const ReportObject& o : s.objects)
            for (const ReportObject& column : figureColumns) {
                const bool columnTotalled = std::any_of(s.objects.begin(), s.objects.end(), [&](const ReportObject& t) {
                    return under(t, column) && totals(t, column) && t.function == ReportObject::Function::Sum;
                });
                if (under(o, column) && !totals(o, column) && !columnTotalled)
                    faults << bandName(s.kind) + " total of " + o.name + " stands under the column " + column.name;
            }
    }
    return faults;
}

class ReportLayoutTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        // The print rows the slips read, as the desk writes them when it prints the demo's
        // charge slips and credit memos.
        exec("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IDNum, ItemID, Description, Quantity, Amount, UnitPrice, "
             "NetAmount) SELECT s.UserID, s.RefNum, s.IdNum, s.ItemID, i.ItemName || ' ' || i.ItemDesc, s.Quantity, "
             "s.Amount, s.Amount / s.Quantity, s.Amount FROM tbInvStockCard s JOIN tbInvMaster i ON i.ItemID = s.ItemID "
             "WHERE s.SummaryCode = 'CS' ORDER BY s.TransDate, s.ItemID");
        exec("INSERT INTO tbPharmaCMPrint (UserID, RefNum, IDNum, Description, Quantity, Amount, ChargeSlip, QtyIssued, "
             "Remarks) SELECT s.UserID, s.CreditMemoNum, s.IdNum, i.ItemName || ' ' || i.ItemDesc, s.Quantity, s.Amount, "
             "s.RefNum, s.Quantity, 'Unused, seal intact' FROM tbInvStockCard s JOIN tbInvMaster i ON i.ItemID = s.ItemID "
             "WHERE s.SummaryCode = 'CC' ORDER BY s.TransDate");
        // The master inventory list as the stock card writes it before printing it.
        db::callProcedure(conn(), "sp_Inv_InsertMasterInventoryList",
                          QVariantList{"21", clock.date().addDays(-10).toString("MM/dd/yyyy"), clock.date().toString("MM/dd/yyyy")});
        setConnectionResolver([this](const LogOnInfo&) { return &conn(); });
    }
    void TearDown() override
    {
        setConnectionResolver({});
        DeskFixture::TearDown();
    }

    // What each parameter field receives: the demo hospital's own numbers for the fields
    // that choose the lines, the file's default where it gives one, and otherwise a value of
    // the field's type, texts as long as any box can hold.
    QVariant valueFor(const ParameterField& f, const QString& file) const
    {
        // The oxygen slips and the tank tag read oxygen records: the demo's own slips, tank and item;
        // the memo and adjustment reprints read the print rows the clerk's reprint wrote.
        const QHash<QString, QHash<QString, QVariant>> oxygen{
            {"CMSlip_2.rpt", {{"INPUTUSERID", "1001"}}},
            {"AdjustSlip_2.rpt", {{"INPUTUSERID", "1001"}}},
            {"OPDCMSlip_2.rpt", {{"INPUTUSERID", "1001"}}},
            {"OPDAdjustSlip_2.rpt", {{"INPUTUSERID", "1001"}}},
            {"Chargeslip_OX.rpt", {{"@REFNUM", "117"}}},
            {"Chargeslip_OXCancelled.rpt", {{"@REFNUM", "116"}}},
            {"TankTagForm.rpt", {{"@TANKNUM", "T-105"}, {"@ITEMID", "900101"}}},
        };
        if (oxygen.value(file).contains(f.name().trimmed().toUpper()))
            return oxygen.value(file).value(f.name().trimmed().toUpper());
        const QString day = clock.date().toString("MM/dd/yyyy");
        const QHash<QString, QVariant> demo{
            {"@STARTDATE", clock.date().addDays(-10).toString("MM/dd/yyyy")},
            {"@ENDDATE", day},
            {"@STRTRANSDATE", day},
            {"@STRDCRDATE", day},
            {"@LOCATIONID", "21"},
            {"@ALERT", 2},
            {"@IDNUM", "26001195"},
            {"@STRIDNUM", "26001195"},
            {"@VARUSERID", "1001"},
            {"@REFNUMBER", "101"},
            {"@REFNUM", "CS000099"},
            {"@STRUSERID", "WS01"},
            {"@ITEMID", "100101"},
            {"@REVENUEID", ""},
            {"@DATETODAY", day},
            {"@DEPARTMENTID", "CS"},
            {"@CHARGESLIP", "PK000001"},
            {"REFNUM", "11"},
            {"ADMNUM", "26001195"},
            {"INPUTUSERID", "WS01"},
            {"SAVEKEY", "14"}, // the walk-in cash return's memo rows of the set-up
            {"@ORNUMBER", "0048207"},
            {"@ADVISENO", "CS0"},
            {"LOCATIONNAME", "GENERAL CENTRAL SERVICE"},
        };
        const QString name = f.name().trimmed().toUpper();
        if (demo.contains(name))
            return demo.value(name);
        if (f.hasCurrentValue())
            return f.currentValue();
        if (f.type() == "date" || f.type() == "datetime")
            return day;
        if (f.type() == "number" || f.type() == "currency")
            return 9999999.99;
        if (f.type() == "boolean")
            return true;
        return QString(80, 'W');
    }
};

TEST_F(ReportLayoutTest, EveryReportFileIsReadableOverTheDemoHospital)
{
    const QStringList files = reportFiles();
    ASSERT_GE(files.size(), 20); // the folder was found
    const QDir reports(QDir(qEnvironmentVariable("DALVO_SOURCE_DIR")).filePath("reports"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QStringList faults;
        try {
            auto report = Report::open(reports.filePath(file));
            for (ParameterField& f : report->parameterFields())
                f.setCurrentValue(valueFor(f, file));
            const Rendering& out = report->render();
            faults << definitionFaults(report->definition()) << pageFaults(report->definition(), out);
            bool hasLines = false;
            for (const Page& page : out.pages)
                for (const PageItem& it : page.items)
                    hasLines = hasLines || (it.band == SectionKind::Details && !it.text.isEmpty());
            EXPECT_TRUE(hasLines) << "the demo hospital gives it no lines";
            // Sections that stand only where a total is (or is not) zero are laid out too, all
            // of them at once, whatever the demo's figures give.
            if (auto all = withEverySectionShown(reports.filePath(file))) {
                for (ParameterField& f : all->parameterFields())
                    f.setCurrentValue(valueFor(f, file));
                faults << pageFaults(all->definition(), all->render());
            }
        } catch (const platform::AppError& e) {
            faults << e.description();
        }
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

} // namespace
