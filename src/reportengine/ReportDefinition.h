#pragma once
// What a report file holds, as read from its JSON text. Positions and sizes are in twips
// (1440 to the inch), relative to the section an object stands in.
#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

namespace reportengine {

struct FontStyle {
    QString family;
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontStyle&) const = default;
};

enum class Align { Left, Center, Right };

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, PageFooter, ReportFooter };

struct ReportObject {
    enum class Kind { Text, Field, Summary, Line };
    enum class Source { Column, Parameter, Special };
    enum class Function { Sum, Count };

    Kind kind = Kind::Text;
    QRect rect;            // for a line: from the top left corner to the bottom right one
    QString text;          // text objects
    Source source = Source::Column; // field objects
    QString name;          // column ("Amount" or "table.Amount"), parameter or special field name
    Function function = Function::Sum; // summaries, over the column in name
    QString format;        // "#,##0.00" for numbers, "MM/dd/yyyy" for dates
    Align align = Align::Left;
    FontStyle font;
    bool canGrow = false;  // wraps and makes the section taller instead of cutting the text
    int lineWidth = 15;    // lines, in twips
};

struct Section {
    SectionKind kind = SectionKind::Details;
    int group = 0;         // group headers and footers: the group's level, 0 outermost
    int height = 0;
    bool suppress = false;
    // Left out where the total of a field over the section's records is zero (or, with
    // suppressIfNonZero, where it is not): a discount's lines on a slip that has none. The
    // total is a sum over the field's name; no name, no condition.
    ReportObject zeroTotal;
    bool suppressIfNonZero = false;
    bool newPageBefore = false;
    QList<ReportObject> objects;
};

struct ParameterDef {
    QString name;
    QString type;          // string, number, currency, boolean, date, datetime
    QVariant defaultValue; // invalid when the file gives none
};

struct TableDef {
    QString name;
    QString location;      // database.owner.object
    bool procedure = false;
    QString query;         // SQL with {table} for the located table and :NAME for parameter fields
};

struct SortDef {
    QString field;
    bool descending = false;
};

struct ReportDefinition {
    QString title;
    QString reportTitle;
    QString reportComments;
    QSize paper{12240, 15840};
    QMargins margins{720, 720, 720, 720};
    FontStyle font{QStringLiteral("DejaVu Sans"), 9};
    QList<ParameterDef> parameters;
    QList<TableDef> tables;
    QList<SortDef> groups;
    QList<SortDef> sort;
    QList<Section> sections;

    // Reads a report file's text; throws AppError naming the file on anything it cannot read.
    static ReportDefinition parse(const QByteArray& json, const QString& fileName);
};

} // namespace reportengine
