#include "reportengine/Layout.h"
#include "reportengine/EngineError.h"
#include "reportengine/ValueFormat.h"
#include <QFontMetricsF>
#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>

namespace reportengine {
namespace {

// Measures texts in an object's font (the fonts are sized in twips). Each object keeps what it
// has measured, so a text repeated down the report is laid out once.
class Measurer {
public:
    // The longest start of the text that fits the object's width (objects that cannot grow are
    // cut), with its width; a text of more than one line is cut but not measured (-1).
    std::pair<QString, double> fit(const ReportObject& o, const QString& text)
    {
        Cache& c = cache(o);
        TextWidths& widths = *c.widths;
        const double width = o.rect.width();
        // A line of Latin-1 letters that fits is measured sooner than it is looked up.
        if (text.size() >= 2 && TextWidths::latin1(text))
            if (const double advance = widths.width(text); advance <= width)
                return {text, advance};
        if (auto it = c.fitted.constFind(text); it != c.fitted.cend())
            return it.value();
        QString out = text;
        double advance = widths.width(text);
        if (advance > width) {
            qsizetype lo = 0, hi = text.size();
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (widths.width(text.left(mid)) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            out = text.left(lo);
            advance = widths.width(out);
        }
        if (out.contains('\n') || out.contains('\r'))
            advance = -1;
        const std::pair<QString, double> fitted(out, advance);
        keep(c.fitted, text, fitted);
        return fitted;
    }

    double wrappedHeight(const ReportObject& o, const QString& text)
    {
        Cache& c = cache(o);
        if (auto it = c.heights.constFind(text); it != c.heights.cend())
            return it.value();
        const double h = c.widths->metrics().boundingRect(QRectF(0, 0, o.rect.width(), 1e7), Qt::TextWordWrap, text).height();
        keep(c.heights, text, h);
        return h;
    }

private:
    struct Cache {
        TextWidths* widths = nullptr;
        QHash<QString, std::pair<QString, double>> fitted;
        QHash<QString, double> heights;
    };

    // A column of distinct values (codes, receipt numbers) would make the caches as long as the
    // report: past a few thousand texts they start again.
    template <typename T>
    static void keep(QHash<QString, T>& h, const QString& text, const T& v)
    {
        if (h.size() >= 4096)
            h.clear();
        h.insert(text, v);
    }

    Cache& cache(const ReportObject& o)
    {
        auto it = m_objects.find(&o);
        if (it != m_objects.end())
            return it.value();
        const FontStyle& f = o.font;
        const QString key = f.family + '|' + QString::number(f.size) + '|' + QString::number(f.bold) +
                            QString::number(f.italic) + QString::number(f.underline);
        auto m = m_widths.find(key);
        if (m == m_widths.end())
            m = m_widths.insert(key, std::make_shared<TextWidths>(twipFont(f)));
        Cache c;
        c.widths = m.value().get();
        return m_objects.insert(&o, c).value();
    }

    QHash<QString, std::shared_ptr<TextWidths>> m_widths;
    QHash<const ReportObject*, Cache> m_objects;
};

// Where a column's value comes from: the records (row follows the current record) or the
// first row of a further table.
struct ColumnRef {
    const db::Recordset* rs = nullptr;
    int col = -1;
    bool fixedRow = false;
};

// A value as the report sorts and groups it: nulls first, numbers by number, anything else
// by its trimmed text without regard to case. Worked out once per row, not per comparison.
struct SortKey {
    bool null = true;
    bool number = false;
    double d = 0;
    QString folded;

    static SortKey of(const QVariant& v)
    {
        SortKey k;
        k.null = v.isNull();
        if (k.null)
            return k;
        const int t = v.typeId();
        k.number = t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int;
        if (k.number)
            k.d = v.toDouble();
        k.folded = v.toString().trimmed().toCaseFolded();
        return k;
    }

    int compare(const SortKey& b) const
    {
        if (null || b.null)
            return null == b.null ? 0 : null ? -1 : 1;
        if (number && b.number)
            return d < b.d ? -1 : d > b.d ? 1 : 0;
        const int c = QString::compare(folded, b.folded, Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
};

// Where one section stands: which section, for which position in the sorted records, and how
// far down its page.
struct Placement {
    int section = 0;
    int pos = 0;
    double y = 0;
};

class Layouter : public PageSource {
public:
    explicit Layouter(const LayoutInput& in)
        : m_def(*in.def)
        , m_recordsTable(in.recordsTable)
        , m_parameters(in.parameters)
        , m_reportTitle(in.reportTitle)
        , m_reportComments(in.reportComments)
        , m_printedAt(in.printedAt)
    {
        if (in.records)
            m_records = *in.records;
        m_hasRecords = in.records != nullptr;
        for (auto it = in.lookups.begin(); it != in.lookups.end(); ++it)
            m_lookups.insert(it.key(), *it.value());
        m_count = m_hasRecords ? m_records.recordCount() : 1;
        m_order.resize(m_count);
        std::iota(m_order.begin(), m_order.end(), 0);
        sortRecords();
        buildGroupRanges();
        for (const Section& s : m_def.sections) {
            if (s.kind == SectionKind::PageFooter && !s.suppress)
                m_footerHeight += s.height;
            m_grows.push_back(std::any_of(s.objects.begin(), s.objects.end(), [](const ReportObject& o) {
                return o.canGrow && o.kind != ReportObject::Kind::Line;
            }));
        }
        m_bodyBottom = m_def.paper.height() - m_def.margins.bottom() - m_footerHeight;
        checkFields();
    }

    // Works out where every section falls, page by page, and the group tree.
    Rendering plan(const std::shared_ptr<Layouter>& self)
    {
        startPage(true, 0);
        const int levels = int(m_def.groups.size());
        for (int pos = 0; pos < m_count; ++pos) {
            int changed = pos == 0 ? 0 : levels;
            for (int L = 0; pos > 0 && L < levels; ++L)
                if (m_rangeOf[L][pos] != m_rangeOf[L][pos - 1]) {
                    changed = L;
                    break;
                }
            for (int L = levels - 1; pos > 0 && L >= changed; --L)
                emitSections(SectionKind::GroupFooter, pos - 1, L);
            for (int L = changed; L < levels; ++L) {
                openGroupNode(L, pos);
                emitSections(SectionKind::GroupHeader, pos, L);
            }
            emitSections(SectionKind::Details, pos, -1);
        }
        const int last = m_count - 1;
        for (int L = levels - 1; L >= 0 && m_count > 0; --L)
            emitSections(SectionKind::GroupFooter, last, L);
        emitSections(SectionKind::ReportFooter, last, -1);
        finishPage(last);
        m_pageStart.push_back(int(m_placed.size()));
        Rendering out;
        out.paper = m_def.paper;
        out.groupTree = std::move(m_groupTree);
        out.pages = PageList(self, pageCount());
        return out;
    }

    Page build(int page) const override
    {
        Page pg;
        const double left = m_def.margins.left();
        qsizetype items = 0;
        for (int i = m_pageStart[page]; i < m_pageStart[page + 1]; ++i)
            items += m_def.sections[m_placed[size_t(i)].section].objects.size();
        pg.items.reserve(items);
        for (int i = m_pageStart[page]; i < m_pageStart[page + 1]; ++i) {
            const Placement& at = m_placed[size_t(i)];
            buildSection(pg.items, m_def.sections[at.section], at.pos, page, QPointF(left, at.y));
        }
        return pg;
    }

private:
    int pageCount() const { return int(m_pageStart.size()) - 1; }

    void sortRecords()
    {
        QList<std::pair<ColumnRef, bool>> keys;
        for (const SortDef& g : m_def.groups + m_def.sort) {
            const ColumnRef ref = column(g.field);
            if (ref.fixedRow)
                throw engineError("The report groups or sorts by " + g.field + ", which is not a field of its first table.");
            keys << std::make_pair(ref, g.descending);
        }
        if (keys.isEmpty() || !m_hasRecords)
            return;
        m_sortKeys = keys;
        // Rows the statement already gave in the report's order (most do) stay in it, and no
        // key is held for them: a month's lines would hold a key each.
        if (inOrder())
            return;
        m_keys.resize(keys.size());
        for (int k = 0; k < keys.size(); ++k) {
            m_keys[k].reserve(m_count);
            for (int row = 0; row < m_count; ++row)
                m_keys[k].push_back(keys[k].first.col < 0 ? SortKey() : SortKey::of(m_records.at(row, keys[k].first.col)));
        }
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (int k = 0; k < keys.size(); ++k) {
                const int c = m_keys[k][a].compare(m_keys[k][b]);
                if (c != 0)
                    return keys[k].second ? c > 0 : c < 0;
            }
            return false;
        });
    }

    SortKey keyOf(int k, int row) const
    {
        const ColumnRef& ref = m_sortKeys[k].first;
        return ref.col < 0 ? SortKey() : SortKey::of(m_records.at(row, ref.col));
    }

    // Whether each row's keys come at or after the row's above, as the sort would put them.
    bool inOrder() const
    {
        const int n = int(m_sortKeys.size());
        std::vector<SortKey> above(static_cast<size_t>(n)), here(static_cast<size_t>(n));
        for (int row = 0; row < m_count; ++row) {
            for (int k = 0; k < n; ++k)
                here[size_t(k)] = keyOf(k, row);
            if (row > 0) {
                for (int k = 0; k < n; ++k) {
                    const int c = here[size_t(k)].compare(above[size_t(k)]);
                    if (c != 0) {
                        if (m_sortKeys[k].second ? c > 0 : c < 0)
                            return false;
                        break;
                    }
                }
            }
            std::swap(above, here);
        }
        return true;
    }

    void buildGroupRanges()
    {
        m_rangeOf.resize(m_def.groups.size());
        for (int L = 0; L < m_def.groups.size(); ++L) {
            std::vector<int>& r = m_rangeOf[L];
            r.resize(m_count);
            const bool held = L < int(m_keys.size());
            // Rows left in the statement's order have their keys worked out as they come.
            const bool rolling = !held && L < int(m_sortKeys.size());
            SortKey above, here;
            for (int pos = 0; pos < m_count; ++pos) {
                if (rolling) {
                    std::swap(above, here);
                    here = keyOf(L, m_order[pos]);
                }
                bool same = pos > 0 && (L == 0 || m_rangeOf[L - 1][pos] == m_rangeOf[L - 1][pos - 1]) &&
                            (held ? m_keys[L][m_order[pos]].compare(m_keys[L][m_order[pos - 1]]) == 0
                                  : !rolling || here.compare(above) == 0);
                if (same) {
                    r[pos] = r[pos - 1];
                } else {
                    r[pos] = int(m_ranges.size());
                    m_ranges.push_back({pos, pos + 1});
                }
                m_ranges[r[pos]].second = pos + 1;
            }
        }
        m_keys.clear(); // the keys served the sort and the groups; the pages do not need them
        m_keys.shrink_to_fit();
    }

    // Every field the report shows must be there before any page is made, as it was when the
    // whole report was laid out at once.
    void checkFields()
    {
        for (const Section& s : m_def.sections) {
            if (s.suppress)
                continue;
            if (!s.zeroTotal.name.isEmpty())
                column(s.zeroTotal.name);
            for (const ReportObject& o : s.objects)
                if (o.kind == ReportObject::Kind::Summary ||
                    (o.kind == ReportObject::Kind::Field && o.source == ReportObject::Source::Column))
                    column(o.name);
        }
    }

    ColumnRef column(const QString& name) const
    {
        auto it = m_columns.find(name.toUpper());
        if (it != m_columns.end())
            return it.value();
        ColumnRef ref;
        QString table = m_recordsTable, field = name;
        const int dot = int(name.indexOf('.'));
        if (dot > 0) {
            table = name.left(dot).toUpper();
            field = name.mid(dot + 1);
        }
        if (table == m_recordsTable && m_hasRecords) {
            ref.rs = &m_records;
        } else if (m_lookups.contains(table)) {
            ref.rs = &m_lookups.find(table).value();
            ref.fixedRow = true;
        } else {
            throw engineError("The report uses the field " + name + ", but it has no table " +
                              (dot > 0 ? name.left(dot) + "." : QStringLiteral("to read it from.")));
        }
        ref.col = ref.rs->fieldIndex(field);
        if (ref.col < 0 && ref.rs->fieldCount() > 0)
            throw engineError("The report uses the field " + name + ", which its data does not have.");
        m_columns.insert(name.toUpper(), ref);
        return ref;
    }

    // An object's column, found once: looking a name up costs more than reading the value.
    ColumnRef columnOf(const ReportObject& o) const
    {
        auto it = m_objectColumns.constFind(&o);
        if (it == m_objectColumns.cend())
            it = m_objectColumns.insert(&o, column(o.name));
        return it.value();
    }

    // A report reads every value of its rows at least once.
    QVariant value(const ColumnRef& ref, int pos) const
    {
        if (!ref.rs || ref.col < 0)
            return {};
        const int row = ref.fixedRow ? 0 : (pos >= 0 && pos < m_count ? m_order[pos] : -1);
        if (row < 0 || row >= ref.rs->recordCount())
            return {};
        return ref.rs->at(row, ref.col);
    }

    std::pair<int, int> rangeFor(const Section& s, int pos) const
    {
        if ((s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) && pos >= 0)
            return m_ranges[m_rangeOf[s.group][pos]];
        return {0, m_hasRecords ? m_count : 0};
    }

    QVariant summary(const ReportObject& o, const Section& s, int pos) const
    {
        const auto [from, to] = rangeFor(s, pos);
        const auto key = std::make_tuple(&o, from, to);
        if (auto it = m_summaries.find(key); it != m_summaries.end())
            return it->second;
        const ColumnRef ref = column(o.name);
        const bool sums = o.function == ReportObject::Function::Sum; // a count reads no number
        double sum = 0;
        int count = 0;
        for (int p = from; p < to; ++p) {
            const QVariant v = value(ref, p);
            if (v.isNull())
                continue;
            if (sums)
                sum += toNumber(v);
            ++count;
        }
        const QVariant out = o.function == ReportObject::Function::Sum ? QVariant(sum) : QVariant(count);
        if (m_summaries.size() >= 4096)
            m_summaries.clear();
        m_summaries.emplace(key, out);
        return out;
    }

    // A section left out at a position: always, or by its field's total over its records.
    bool leftOut(const Section& s, int pos) const
    {
        if (s.suppress)
            return true;
        if (s.zeroTotal.name.isEmpty())
            return false;
        const bool zero = toNumber(summary(s.zeroTotal, s, pos)) == 0;
        return s.suppressIfNonZero ? !zero : zero;
    }

    QString groupName(const Section& s, int pos) const
    {
        const int level = (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter)
                              ? s.group
                              : int(m_def.groups.size()) - 1;
        if (level < 0 || pos < 0)
            return {};
        return formatValue(value(column(m_def.groups[level].field), pos), QString());
    }

    // A special field's value on the given page; the page count is known only once the plan is
    // made (while planning, the total reads 0).
    QVariant special(const ReportObject& o, const Section& s, int pos, int page) const
    {
        const QString& n = o.name;
        if (n == "PageNumber")
            return page + 1;
        if (n == "TotalPages")
            return m_planned ? pageCount() : 0;
        if (n == "PageNofM")
            return "Page " + QString::number(page + 1) + " of " + QString::number(m_planned ? pageCount() : 0);
        if (n == "PrintDate")
            return QLocale::c().toString(m_printedAt.date(), o.format.isEmpty() ? "MM/dd/yyyy" : o.format);
        if (n == "PrintTime")
            return QLocale::c().toString(m_printedAt.time(), o.format.isEmpty() ? "hh:mm AP" : o.format);
        if (n == "RecordNumber")
            return pos + 1;
        if (n == "ReportTitle")
            return m_reportTitle;
        if (n == "ReportComments")
            return m_reportComments;
        return groupName(s, pos);
    }

    // An object's value and its text as shown (before cutting to its width).
    std::pair<QVariant, QString> shown(const ReportObject& o, const Section& s, int pos, int page) const
    {
        switch (o.kind) {
        case ReportObject::Kind::Text:
            return {o.text, o.text};
        case ReportObject::Kind::Summary: {
            const QVariant v = summary(o, s, pos);
            return {v, formatValue(v, o.format)};
        }
        default:
            break;
        }
        if (o.source == ReportObject::Source::Special) {
            const QVariant v = special(o, s, pos, page);
            return {v, v.toString()};
        }
        if (o.source == ReportObject::Source::Parameter) {
            const QVariant v = m_parameters.value(o.name.trimmed().toUpper());
            return {v, formatValue(v, o.format)};
        }
        const QVariant v = value(columnOf(o), pos);
        return {v, formatValue(v, o.format)};
    }

    // A section's height at a position: its own, or taller where a growing object wraps.
    double sectionHeight(int index, int pos, int page) const
    {
        const Section& s = m_def.sections[index];
        double h = s.height;
        if (!m_grows[size_t(index)])
            return h;
        for (const ReportObject& o : s.objects) {
            if (!o.canGrow || o.kind == ReportObject::Kind::Line)
                continue;
            const double grown = std::max<double>(o.rect.height(), m_measure.wrappedHeight(o, shown(o, s, pos, page).second));
            h = std::max(h, o.rect.top() + grown);
        }
        return h;
    }

    // Adds a section's items, placed at the given offset.
    void buildSection(QList<PageItem>& out, const Section& s, int pos, int page, const QPointF& offset) const
    {
        for (const ReportObject& o : s.objects) {
            PageItem it;
            it.band = s.kind;
            it.object = o.kind;
            it.font = o.font;
            it.align = o.align;
            it.format = o.format;
            it.rect = QRectF(o.rect);
            if (o.kind == ReportObject::Kind::Line) {
                it.kind = PageItem::Kind::Line;
                it.lineWidth = o.lineWidth;
                it.rect.translate(offset);
                out << std::move(it);
                continue;
            }
            std::tie(it.value, it.text) = shown(o, s, pos, page);
            if (o.canGrow) {
                it.wrap = true;
                it.rect.setHeight(std::max<double>(o.rect.height(), m_measure.wrappedHeight(o, it.text)));
            } else {
                std::tie(it.text, it.advance) = m_measure.fit(o, it.text);
            }
            it.rect.translate(offset);
            out << std::move(it);
        }
    }

    // Notes a section at the current height of the current page.
    void place(int index, int pos, double height)
    {
        const Section& s = m_def.sections[index];
        m_placed.push_back({index, pos, m_y});
        if (s.kind != SectionKind::PageHeader && s.kind != SectionKind::PageFooter) {
            for (const QList<int>& path : m_pendingNodes) {
                GroupNode& n = node(path);
                n.page = currentPage();
                n.y = m_y;
            }
            m_pendingNodes.clear();
        }
        m_y += height;
    }

    int currentPage() const { return int(m_pageStart.size()) - 1; }

    void emitSections(SectionKind kind, int pos, int level)
    {
        for (int i = 0; i < m_def.sections.size(); ++i) {
            const Section& s = m_def.sections[i];
            if (s.kind != kind || (level >= 0 && s.group != level) || leftOut(s, pos))
                continue;
            double h = sectionHeight(i, pos, currentPage());
            const bool breakBefore = s.newPageBefore || m_y + h > m_bodyBottom;
            if (breakBefore && m_pageHasBody) {
                finishPage(m_lastPos);
                startPage(false, pos);
                h = sectionHeight(i, pos, currentPage()); // page numbers may change what it shows
            }
            place(i, pos, h);
            m_pageHasBody = true;
            m_lastPos = pos;
        }
    }

    void startPage(bool first, int pos)
    {
        m_pageStart.push_back(int(m_placed.size()));
        m_y = m_def.margins.top();
        m_pageHasBody = false;
        for (int i = 0; first && i < m_def.sections.size(); ++i) {
            const Section& s = m_def.sections[i];
            const int at = m_count > 0 ? 0 : -1;
            if (s.kind == SectionKind::ReportHeader && !leftOut(s, at))
                place(i, at, sectionHeight(i, at, currentPage()));
        }
        for (int i = 0; i < m_def.sections.size(); ++i) {
            const Section& s = m_def.sections[i];
            if (s.kind == SectionKind::PageHeader && !s.suppress) {
                const int at = m_count > 0 ? pos : -1;
                place(i, at, sectionHeight(i, at, currentPage()));
            }
        }
    }

    void finishPage(int pos)
    {
        m_y = m_def.paper.height() - m_def.margins.bottom() - m_footerHeight;
        for (int i = 0; i < m_def.sections.size(); ++i) {
            const Section& s = m_def.sections[i];
            if (s.kind == SectionKind::PageFooter && !s.suppress) {
                const int at = m_count > 0 ? pos : -1;
                place(i, at, sectionHeight(i, at, currentPage()));
            }
        }
    }

    void openGroupNode(int level, int pos)
    {
        QList<int> path;
        QList<GroupNode>* list = &m_groupTree;
        for (int L = 0; L < level; ++L) {
            path << int(list->size()) - 1;
            list = &(*list)[list->size() - 1].children;
        }
        GroupNode n;
        n.text = formatValue(value(column(m_def.groups[level].field), pos), groupFormat(level));
        list->append(n);
        path << int(list->size()) - 1;
        m_pendingNodes << path;
    }

    // The group's value in the tree as its group header prints it: in the format of the
    // header's field of the group (or its group name), as is where the header gives none.
    QString groupFormat(int level) const
    {
        for (const Section& s : m_def.sections)
            if (s.kind == SectionKind::GroupHeader && s.group == level)
                for (const ReportObject& o : s.objects) {
                    const bool groupField = o.kind == ReportObject::Kind::Field
                        && ((o.source == ReportObject::Source::Column
                                && o.name.compare(m_def.groups[level].field, Qt::CaseInsensitive) == 0)
                            || (o.source == ReportObject::Source::Special && o.name == "GroupName"));
                    if (groupField && !o.format.isEmpty())
                        return o.format;
                }
        return {};
    }

    GroupNode& node(const QList<int>& path)
    {
        GroupNode* n = &m_groupTree[path[0]];
        for (int i = 1; i < path.size(); ++i)
            n = &n->children[path[i]];
        return *n;
    }

    // What the pages are made from, kept by the rendering for as long as it lives.
    const ReportDefinition m_def;
    db::Recordset m_records;
    bool m_hasRecords = false;
    const QString m_recordsTable;
    QHash<QString, db::Recordset> m_lookups;
    const QHash<QString, QVariant> m_parameters;
    const QString m_reportTitle;
    const QString m_reportComments;
    const QDateTime m_printedAt;

    int m_count = 0;
    std::vector<int> m_order;
    QList<std::pair<ColumnRef, bool>> m_sortKeys;   // the groups' then the sort's fields, and whether descending
    std::vector<std::vector<SortKey>> m_keys;       // per sort key: each record's key (while sorting)
    std::vector<std::vector<int>> m_rangeOf;        // per level: range index of each position
    std::vector<std::pair<int, int>> m_ranges;      // [first, end) positions
    std::vector<bool> m_grows;                      // per section: has an object that can grow
    double m_bodyBottom = 0;
    int m_footerHeight = 0;

    // The plan.
    std::vector<Placement> m_placed;
    std::vector<int> m_pageStart;                   // per page: its first placement; one past the last at the end
    QList<GroupNode> m_groupTree;
    QList<QList<int>> m_pendingNodes;
    double m_y = 0;
    bool m_pageHasBody = false;
    int m_lastPos = -1;

public:
    bool m_planned = false;

private:
    mutable QHash<QString, ColumnRef> m_columns;
    mutable QHash<const ReportObject*, ColumnRef> m_objectColumns;
    mutable Measurer m_measure;
    mutable std::map<std::tuple<const ReportObject*, int, int>, QVariant> m_summaries;
};

} // namespace

Rendering layoutReport(const LayoutInput& in)
{
    auto layouter = std::make_shared<Layouter>(in);
    Rendering out = layouter->plan(layouter);
    layouter->m_planned = true;
    return out;
}

} // namespace reportengine
