/*
 * Turns the JSON text of a report file into a ReportDefinition, or throws an engine error that
 * names the file and the first thing found wrong. ReportDefinition::parse walks the document from
 * its root and leaves single values to a Reader, whose methods check them, fill in defaults and
 * convert. The order matters: margins are checked against the paper, objects inherit the report's
 * font, group sections are checked against the groups, and section heights against what paper and
 * margins leave.
 */
#include "reportengine/ReportDefinition.h"
#include "reportengine/EngineError.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace reportengine {
namespace {

// Sizes and positions beyond a hundred inches are no paper's: refusing them keeps every sum the
// layout makes of them inside its integers.
constexpr int kLargestTwips = 1440 * 100;
constexpr double kLargestFontSize = 1000;

// Collects the file name so every complaint says which file it is about.
struct Reader {
    QString fileName;

    // Does not return, which lets choice() end in a call to it without a value.
    [[noreturn]] void fail(const QString& what) const
    {
        throw engineError("The report file " + fileName + " is not a valid report: " + what, kFileError);
    }

    // Gives back the spelling from the allowed list, so "LANDSCAPE" in a file comes out as
    // "landscape" and callers can compare with ==. The fallback stands in for a key that is absent
    // or not a string; a null fallback matches no allowed word and so makes the key required.
    QString choice(const QJsonObject& o, const QString& key, const QStringList& allowed, const QString& fallback) const
    {
        const QString v = o.value(key).toString(fallback);
        for (const QString& a : allowed)
            if (a.compare(v, Qt::CaseInsensitive) == 0)
                return a;
        fail("\"" + key + "\" must be one of " + allowed.join(", ") + ", not \"" + v + "\"");
    }

    // A whole number of twips within [least, most]; the fallback when the key is absent.
    int twips(const QJsonObject& o, const QString& key, int fallback, int least, int most) const
    {
        const QJsonValue v = o.value(key);
        // Only an absent key takes the fallback; a null in the file counts as present and is
        // refused below.
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble();
        // Anything but a number reads as 0 above, so isDouble() has to be asked too. 720 passes,
        // 720.5 does not, and the range test comes before the cast to keep it from overflowing.
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < least || d > most)
            fail("\"" + key + "\" must be a whole number from " + QString::number(least) + " to " + QString::number(most));
        return int(d);
    }
    int position(const QJsonObject& o, const QString& key) const
    {
        return twips(o, key, 0, -kLargestTwips, kLargestTwips);
    }

    FontStyle font(const QJsonValue& v, const FontStyle& base) const
    {
        // Each key overrides the base on its own: a font that gives only "bold" keeps the base's
        // family and size.
        FontStyle f = base;
        if (v.isUndefined())
            return f;
        if (!v.isObject())
            fail("\"font\" must be an object");
        const QJsonObject o = v.toObject();
        f.family = o.value("family").toString(f.family);
        const QJsonValue size = o.value("size");
        if (!size.isUndefined() && !size.isDouble())
            fail("a font size must be a number");
        f.size = size.toDouble(f.size);
        f.bold = o.value("bold").toBool(f.bold);
        f.italic = o.value("italic").toBool(f.italic);
        f.underline = o.value("underline").toBool(f.underline);
        // The negated form also refuses a NaN, for which both comparisons are false.
        if (!(f.size > 0 && f.size <= kLargestFontSize))
            fail("a font size must be above 0 and at most " + QString::number(kLargestFontSize));
        return f;
    }

    ReportObject object(const QJsonObject& o, const FontStyle& base) const
    {
        ReportObject obj;
        const QString type = choice(o, "type", {"text", "field", "summary", "line"}, QString());
        obj.rect = QRect(position(o, "x"), position(o, "y"), position(o, "w"), position(o, "h"));
        obj.font = font(o.value("font"), base);
        obj.format = o.value("format").toString();
        obj.canGrow = o.value("canGrow").toBool();
        const QString align = choice(o, "align", {"left", "center", "right"}, "left");
        obj.align = align == "center" ? Align::Center : align == "right" ? Align::Right : Align::Left;
        if (type == "text") {
            obj.kind = ReportObject::Kind::Text;
            obj.text = o.value("text").toString();
        } else if (type == "field") {
            obj.kind = ReportObject::Kind::Field;
            // When several keys are present, "parameter" wins over "special" and "special" over
            // "field"; the last leaves source at its default.
            if (o.contains("parameter")) {
                obj.source = ReportObject::Source::Parameter;
                obj.name = o.value("parameter").toString();
            } else if (o.contains("special")) {
                obj.source = ReportObject::Source::Special;
                obj.name = choice(o, "special",
                                  {"PageNumber", "TotalPages", "PageNofM", "PrintDate", "PrintTime", "RecordNumber",
                                   "ReportTitle", "ReportComments", "GroupName"},
                                  QString());
            } else {
                obj.name = o.value("field").toString();
            }
            if (obj.name.isEmpty())
                fail("a field object needs \"field\", \"parameter\" or \"special\"");
        } else if (type == "summary") {
            obj.kind = ReportObject::Kind::Summary;
            obj.function = choice(o, "function", {"sum", "count"}, "sum") == "sum" ? ReportObject::Function::Sum
                                                                                   : ReportObject::Function::Count;
            obj.name = o.value("field").toString();
            if (obj.name.isEmpty())
                fail("a summary object needs \"field\"");
        } else {
            obj.kind = ReportObject::Kind::Line;
            obj.lineWidth = twips(o, "width", 15, 0, kLargestTwips);
        }
        return obj;
    }

    QSize paper(const QJsonObject& o) const
    {
        // Letter at 1440 twips to the inch: 8.5 by 11 inches is 12240 by 15840. It stands when
        // neither size nor width is given, and for the name "Letter", which needs no branch below.
        QSize size(12240, 15840);
        if (o.contains("size")) {
            const QString name = choice(o, "size", {"Letter", "Legal", "A4", "HalfLetter"}, QString());
            if (name == "Legal")
                size = QSize(12240, 20160);
            else if (name == "A4")
                size = QSize(11906, 16838);
            else if (name == "HalfLetter")
                size = QSize(7920, 12240);
        } else if (o.contains("width")) {
            // A width without a height leaves the height 0, which the one-inch test below refuses.
            size = QSize(twips(o, "width", 0, 0, kLargestTwips), twips(o, "height", 0, 0, kLargestTwips));
        }
        // The swap comes after either way of giving the size: landscape A4 is 16838 by 11906.
        if (choice(o, "orientation", {"portrait", "landscape"}, "portrait") == "landscape")
            size.transpose();
        if (size.width() < 1440 || size.height() < 1440)
            fail("the paper must be at least one inch each way");
        return size;
    }

    QList<SortDef> sorts(const QJsonValue& v) const
    {
        QList<SortDef> list;
        // A value that is no array gives an empty list, so an absent key means no groups or no
        // sort. An entry that is no object has no field and is refused.
        for (const QJsonValue& s : v.toArray()) {
            const QJsonObject o = s.toObject();
            SortDef d{o.value("field").toString(), choice(o, "order", {"ascending", "descending"}, "ascending") == "descending"};
            if (d.field.isEmpty())
                fail("a group or sort needs \"field\"");
            list << d;
        }
        return list;
    }
};

SectionKind sectionKind(const Reader& r, const QJsonObject& o)
{
    const QString k = r.choice(o, "kind",
                               {"reportHeader", "pageHeader", "groupHeader", "details", "groupFooter", "pageFooter",
                                "reportFooter"},
                               QString());
    // Needs an entry for each word allowed above, in the same spelling: value() gives a
    // default-built kind for a word it lacks, without an error.
    static const QHash<QString, SectionKind> kinds{
        {"reportHeader", SectionKind::ReportHeader}, {"pageHeader", SectionKind::PageHeader},
        {"groupHeader", SectionKind::GroupHeader},   {"details", SectionKind::Details},
        {"groupFooter", SectionKind::GroupFooter},   {"pageFooter", SectionKind::PageFooter},
        {"reportFooter", SectionKind::ReportFooter}};
    return kinds.value(k);
}

} // namespace

ReportDefinition ReportDefinition::parse(const QByteArray& json, const QString& fileName)
{
    Reader r{fileName};
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        r.fail(err.errorString() + " at offset " + QString::number(err.offset));
    if (!doc.isObject())
        r.fail("the file must hold one JSON object");
    const QJsonObject root = doc.object();

    ReportDefinition d;
    d.title = root.value("title").toString();
    d.reportTitle = root.value("reportTitle").toString();
    d.reportComments = root.value("reportComments").toString();
    const QJsonObject paper = root.value("paper").toObject();
    d.paper = r.paper(paper);
    // Absent margins read as an empty object, so each side falls back to 720 twips, half an inch.
    const QJsonObject m = paper.value("margins").toObject();
    d.margins = QMargins(r.twips(m, "left", 720, 0, kLargestTwips), r.twips(m, "top", 720, 0, kLargestTwips),
                         r.twips(m, "right", 720, 0, kLargestTwips), r.twips(m, "bottom", 720, 0, kLargestTwips));
    // Upright Letter with default margins keeps 12240 - 1440 = 10800 twips of width. At least one
    // twip must remain each way, so bodyHeight below is above 0.
    if (d.margins.left() + d.margins.right() >= d.paper.width() || d.margins.top() + d.margins.bottom() >= d.paper.height())
        r.fail("the margins leave no room to print");
    d.font = r.font(root.value("font"), d.font);

    for (const QJsonValue& v : root.value("parameters").toArray()) {
        const QJsonObject o = v.toObject();
        // The default keeps the type it has in the JSON, whatever the declared type. Without the
        // key it is an invalid QVariant, which Report's constructor takes as a field with no
        // value.
        ParameterDef p{o.value("name").toString(),
                       r.choice(o, "type", {"string", "number", "currency", "boolean", "date", "datetime"}, "string"),
                       o.contains("default") ? o.value("default").toVariant() : QVariant()};
        if (p.name.trimmed().isEmpty())
            r.fail("a parameter field needs a name");
        d.parameters << p;
    }
    for (const QJsonValue& v : root.value("tables").toArray()) {
        const QJsonObject o = v.toObject();
        TableDef t{o.value("name").toString(), o.value("location").toString(),
                   r.choice(o, "kind", {"table", "procedure"}, "table") == "procedure", o.value("query").toString()};
        if (t.name.isEmpty() || t.location.isEmpty())
            r.fail("a table needs \"name\" and \"location\"");
        d.tables << t;
    }
    d.groups = r.sorts(root.value("groups"));
    d.sort = r.sorts(root.value("sort"));
    for (const QJsonValue& v : root.value("sections").toArray()) {
        const QJsonObject o = v.toObject();
        Section s;
        s.kind = sectionKind(r, o);
        // Counts from 0; an absent key or a value that is no whole number means the first group.
        s.group = o.value("group").toInt(0);
        s.height = r.twips(o, "height", 0, 0, kLargestTwips);
        s.suppress = o.value("suppress").toBool();
        s.newPageBefore = o.value("newPageBefore").toBool();
        if (o.contains("suppressIfZero") && o.contains("suppressIfNonZero"))
            r.fail("a section takes \"suppressIfZero\" or \"suppressIfNonZero\", not both");
        // Both conditions share zeroTotal, and this flag tells them apart.
        s.suppressIfNonZero = o.contains("suppressIfNonZero");
        s.zeroTotal.kind = ReportObject::Kind::Summary;
        s.zeroTotal.name = o.value(s.suppressIfNonZero ? "suppressIfNonZero" : "suppressIfZero").toString().trimmed();
        // A page's header and footer stand on every page at a height known before the lines.
        if (!s.zeroTotal.name.isEmpty() && (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter))
            r.fail("a page header or footer cannot be suppressed by a field's total");
        if ((s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) &&
            (s.group < 0 || s.group >= d.groups.size()))
            r.fail("a group section names group " + QString::number(s.group) + ", which the report does not have");
        for (const QJsonValue& ov : o.value("objects").toArray())
            s.objects << r.object(ov.toObject(), d.font);
        d.sections << s;
    }
    const int bodyHeight = d.paper.height() - d.margins.top() - d.margins.bottom();
    // 64 bits, because the number of sections has no limit here: 15000 headers of 144000 twips
    // would overflow an int.
    qint64 headerAndFooter = 0;
    for (const Section& s : d.sections) {
        // A suppressed section is held to this as well; only the sum below leaves it out. A
        // section exactly as tall as the body passes.
        if (s.height > bodyHeight)
            r.fail("a section is taller than the page");
        if ((s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter) && !s.suppress)
            headerAndFooter += s.height;
    }
    // On upright Letter with default margins the body is 14400 twips, so a header and a footer of
    // 720 each leave 12960 for the lines.
    if (headerAndFooter >= bodyHeight)
        r.fail("the page header and footer leave no room for the report's lines");
    return d;
}

} // namespace reportengine
