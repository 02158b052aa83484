/*
 * Pages arrive one at a time in addPage(), which turns each text and line into PDF drawing
 * operators held in memory and notes the glyphs used by each font. The finished page then goes
 * into a short queue, from which a second thread compresses it and writes it to the file while the
 * caller builds the next one. finish() has to come after the last page: it joins that thread,
 * writes the fonts cut down to the glyphs used, then the page tree and the cross-reference table,
 * and only then puts the file in place. A font that cannot be embedded is reported by an
 * exception, so that the caller can write the report another way.
 */
#include "reportengine/PdfFile.h"
#include <QSaveFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>
#include <zlib.h>

namespace reportengine {
namespace {

// Font tables are big-endian. The caller must have checked that both bytes exist, since the index
// is not tested here. The casts to uchar keep a byte above 127 from being sign-extended into the
// result.
quint16 be16(const QByteArray& b, qsizetype at)
{
    return quint16((uchar(b[at]) << 8) | uchar(b[at + 1]));
}

quint32 be32(const QByteArray& b, qsizetype at)
{
    return (quint32(be16(b, at)) << 16) | be16(b, at + 2);
}

void put16(QByteArray& b, quint16 v)
{
    b += char(v >> 8);
    b += char(v & 0xff);
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xffff));
}

// Appends a few characters: QByteArray's own append costs several times the copy, and a page
// of glyphs and positions is written a handful of characters at a time.
void put(QByteArray& o, const char* s, qsizetype n)
{
    // The resize leaves the existing characters in place and, where room was reserved, allocates
    // nothing.
    const qsizetype at = o.size();
    o.resize(at + n);
    std::memcpy(o.data() + at, s, size_t(n));
}

// A number with at most two decimals: positions are in twips, where a hundredth is far below
// anything a printer shows.
void num(QByteArray& o, double v)
{
    // Works in whole hundredths, so no float formatting and no locale is involved: 12.5 becomes
    // 1250 and is written as 12.5, and -0.05 becomes -5 and is written as -0.05.
    long long h = std::llround(v * 100);
    char buf[32];
    char* end = buf;
    if (h < 0) {
        *end++ = '-';
        h = -h;
    }
    end = std::to_chars(end, buf + sizeof buf, h / 100).ptr;
    // Trailing zeros are dropped: 1200 hundredths give 12, 1250 give 12.5 and 1205 give 12.05.
    const int f = int(h % 100);
    if (f) {
        *end++ = '.';
        *end++ = char('0' + f / 10);
        if (f % 10)
            *end++ = char('0' + f % 10);
    }
    put(o, buf, end - buf);
}

// Always four digits, because the fonts are written with a two-byte encoding. The same form serves
// for UTF-16 units in the character maps and the title.
void hexGlyph(QByteArray& o, quint16 g)
{
    static const char digits[] = "0123456789ABCDEF";
    const char c[4] = {digits[g >> 12], digits[(g >> 8) & 15], digits[(g >> 4) & 15], digits[g & 15]};
    put(o, c, 4);
}

// Moves the next glyph of a shown text by the difference between where the font's advance
// puts it and where Qt's layout does (in thousandths of the size, leftwards). Differences
// under half a thousandth, far below a printer's dot, are carried to the next glyph.
void carry(QByteArray& show, double shift, double& carried)
{
    carried += shift;
    // With two shifts of 0.3 the first writes nothing and the second writes 0.6, so small
    // differences do not add up along a line. Writing closes the hexadecimal string, puts the
    // number between two strings of the array and opens the next one.
    if (std::abs(carried) >= 0.5) {
        show += '>';
        num(show, carried);
        show += '<';
        carried = 0;
    }
}

// Compresses one stream after another with the same zlib state: setting a state up costs more
// than compressing a page.
class Deflater {
public:
    explicit Deflater(int level) { m_ok = deflateInit(&m_z, level) == Z_OK; }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The data compressed; null when zlib fails.
    const QByteArray* operator()(const QByteArray& data)
    {
        if (!m_ok)
            return nullptr;
        // deflateBound gives the largest size the output can have, so a single call with Z_FINISH
        // must reach the end of the stream; anything else counts as a failure.
        m_out.resize(qsizetype(deflateBound(&m_z, uLong(data.size()))));
        deflateReset(&m_z);
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        m_z.avail_in = uInt(data.size());
        m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        if (deflate(&m_z, Z_FINISH) != Z_STREAM_END)
            return nullptr;
        m_out.resize(qsizetype(m_z.total_out));
        return &m_out;
    }

private:
    z_stream m_z{};
    bool m_ok = false;
    QByteArray m_out;
};

// The ligatures of a font's substitution table (GSUB): each ligature glyph with the glyphs it
// stands for, in order. A shaper draws "fi" as one glyph; a reader copying the text needs "f"
// and "i" back.
QHash<quint16, QList<quint16>> ligatureComponents(const QByteArray& gsub)
{
    QHash<quint16, QList<quint16>> out;
    const qsizetype size = gsub.size();
    // Reads outside the table give -1 instead of failing. A count of -1 makes the loops below run
    // zero times, so a cut-off table yields fewer ligatures.
    auto at16 = [&](qsizetype p) -> int { return p >= 0 && p + 2 <= size ? be16(gsub, p) : -1; };
    // The glyphs a coverage table lists, in coverage order. The position in this list matters: the
    // glyph at index s is the first part of every ligature in set s.
    auto covered = [&](qsizetype coverage) {
        QList<quint16> glyphs;
        const int format = at16(coverage);
        const int count = at16(coverage + 2);
        for (int i = 0; i < count; ++i) {
            if (format == 1) {
                const int g = at16(coverage + 4 + 2 * i);
                if (g < 0)
                    break;
                glyphs << quint16(g);
            } else if (format == 2) {
                // Format 2 stores ranges in records of six bytes, of which the first two fields
                // are the first and last glyph. A range of 10 to 12 adds 10, 11 and 12; the cap
                // keeps overlapping ranges from growing the list without end.
                const int from = at16(coverage + 4 + 6 * i), to = at16(coverage + 6 + 6 * i);
                if (from < 0 || to < 0)
                    break;
                for (int g = from; g <= to && glyphs.size() < 0x10000; ++g)
                    glyphs << quint16(g);
            }
        }
        return glyphs;
    };
    auto ligatures = [&](qsizetype sub) {
        if (at16(sub) != 1)
            return;
        const QList<quint16> first = covered(sub + at16(sub + 2));
        // No more sets are read than there are covered glyphs, so first[s] below stays in range.
        const int sets = std::min<int>(at16(sub + 4), int(first.size()));
        for (int s = 0; s < sets; ++s) {
            const qsizetype set = sub + at16(sub + 6 + 2 * s);
            const int count = at16(set);
            for (int l = 0; l < count; ++l) {
                const qsizetype lig = set + at16(set + 2 + 2 * l);
                const int glyph = at16(lig), components = at16(lig + 2);
                // The first entry found for a ligature glyph is kept; later entries for the same
                // glyph are passed over.
                if (glyph < 0 || components < 1 || out.contains(quint16(glyph)))
                    continue;
                // The table stores only the second and later parts, as the first comes from the
                // coverage. With three components the loop reads two glyphs, at lig + 4 and lig +
                // 6.
                QList<quint16> parts{first[s]};
                for (int c = 1; c < components; ++c) {
                    const int g = at16(lig + 2 + 2 * c);
                    if (g < 0)
                        break;
                    parts << quint16(g);
                }
                // A ligature whose parts run past the end of the table is left out rather than
                // recorded short.
                if (parts.size() == components)
                    out.insert(quint16(glyph), parts);
            }
        }
    };
    // Offset 8 of the table's header holds the position of the lookup list. An absent or too short
    // table gives -1 here and so an empty result.
    const qsizetype list = at16(8);
    if (list <= 0)
        return out;
    const int lookups = at16(list);
    for (int i = 0; i < lookups; ++i) {
        const qsizetype lookup = list + at16(list + 2 + 2 * i);
        int type = at16(lookup);
        const int subtables = at16(lookup + 4);
        for (int t = 0; t < subtables; ++t) {
            qsizetype sub = lookup + at16(lookup + 6 + 2 * t);
            if (type == 7 && at16(sub) == 1 && at16(sub + 2) == 4 && sub + 8 <= size) {
                sub += be32(gsub, sub + 4); // an extension holding a ligature subtable
                ligatures(sub);
            } else if (type == 4) {
                ligatures(sub);
            }
        }
    }
    return out;
}

// A TrueType font as embedded: the tables a PDF reader needs to draw its glyphs, and which
// glyphs (and characters) the pages used.
class EmbeddedFont {
public:
    // Null when the font lacks the TrueType tables or they are too short to read; embed() turns
    // that into FontNotEmbeddable. Fonts with outlines in another format have no glyf table and
    // end here too.
    static std::unique_ptr<EmbeddedFont> load(const QRawFont& raw, int index)
    {
        auto f = std::unique_ptr<EmbeddedFont>(new EmbeddedFont);
        f->raw = raw;
        f->index = index;
        for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep"})
            f->tables[tag] = raw.fontTable(tag);
        const QByteArray& head = f->tables["head"];
        const QByteArray& hhea = f->tables["hhea"];
        const QByteArray& maxp = f->tables["maxp"];
        const QByteArray& hmtx = f->tables["hmtx"];
        const QByteArray& loca = f->tables["loca"];
        // These sizes cover every fixed offset read from head, hhea and maxp below, which be16
        // itself does not check.
        if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || f->tables["glyf"].isEmpty())
            return nullptr;
        // The lower bound keeps the divisions by unitsPerEm from meeting a zero.
        f->unitsPerEm = std::max<int>(16, be16(head, 18));
        const bool longLoca = be16(head, 50) != 0;
        const int glyphs = be16(maxp, 4);
        // The count the font declares is limited to what hmtx really holds, at four bytes an
        // entry.
        const int metrics = std::min<int>(be16(hhea, 34), int(hmtx.size() / 4));
        // loca has one entry more than there are glyphs, as a glyph's end is the next one's start.
        // A font of 300 glyphs needs 602 bytes with short offsets and 1204 with long ones.
        if (metrics < 1 || loca.size() < (glyphs + 1) * (longLoca ? 4 : 2))
            return nullptr;
        f->advances.resize(glyphs);
        // Glyphs past the last metric share its advance, which is how fixed-width fonts shorten
        // the table.
        for (int g = 0; g < glyphs; ++g)
            f->advances[g] = be16(hmtx, 4 * std::min(g, metrics - 1));
        f->offsets.resize(glyphs + 1);
        // Short offsets are stored halved: an entry of 150 stands for byte 300.
        for (int g = 0; g <= glyphs; ++g)
            f->offsets[g] = longLoca ? be32(loca, 4 * g) : quint32(be16(loca, 2 * g)) * 2;
        f->used.assign(glyphs, false);
        f->text.resize(glyphs);
        // One entry for each UTF-16 unit, filled in by glyph() as characters are met.
        f->cmap.assign(0x10000, kUnknown);
        f->bbox = {qint16(be16(head, 36)), qint16(be16(head, 38)), qint16(be16(head, 40)), qint16(be16(head, 42))};
        f->ascent = qint16(be16(hhea, 4));
        f->descent = qint16(be16(hhea, 6));
        // Only printable ASCII without the PDF delimiters goes into the name, since it is written
        // unescaped after a slash. A family and style of Some Serif and Bold give SomeSerif-Bold.
        QString name = raw.familyName() + '-' + raw.styleName();
        name.remove(' ');
        for (QChar c : name)
            if (c.unicode() > 32 && c.unicode() < 127 && !QByteArray("()<>[]{}/%#").contains(char(c.unicode())))
                f->baseName += char(c.unicode());
        return f;
    }

    // The glyph that draws a character of the basic plane; 0 when the font has none.
    quint16 glyph(char16_t c)
    {
        // Asks Qt once for each character and remembers the answer, including 0 for a missing
        // glyph. An identifier beyond the font's glyph count is treated as missing, so the result
        // can index advances and used whenever the font has glyphs.
        quint16& g = cmap[c];
        if (g == kUnknown) {
            const QChar ch(c);
            quint32 id = 0;
            int n = 1;
            g = raw.glyphIndexesForChars(&ch, 1, &id, &n) && n == 1 && id < advances.size() ? quint16(id) : 0;
        }
        return g;
    }

    // The characters a ligature glyph stands for, from the glyphs of the text it was shaped
    // from; empty when the glyph is no ligature of the font or its parts are not in the text.
    QString ligatureText(quint16 g, const QHash<quint16, QChar>& textGlyphs, int depth = 0)
    {
        if (!ligatures) {
            ligatures = ligatureComponents(raw.fontTable("GSUB"));
        }
        // A part may itself be a ligature, so the search goes down through the parts. The depth
        // limit ends it for a table whose ligatures refer back to themselves.
        const auto it = ligatures->constFind(g);
        if (it == ligatures->cend() || depth > 3)
            return {};
        QString out;
        for (quint16 part : it.value()) {
            if (const auto c = textGlyphs.constFind(part); c != textGlyphs.cend())
                out += c.value();
            else if (const QString inner = ligatureText(part, textGlyphs, depth + 1); !inner.isEmpty())
                out += inner;
            else
                return {};
        }
        return out;
    }

    // The first text recorded for a glyph stays, even an empty one. Every glyph written to a page
    // must pass through here, or subset() drops its outline and the page shows a gap.
    void use(quint16 g, const QString& chars)
    {
        if (g < used.size() && !used[g]) {
            used[g] = true;
            text[g] = chars;
        }
    }

    // The font's own program, cut down to the glyphs used: the others keep their numbers but
    // no outline.
    QByteArray subset() const
    {
        // Glyph 0 is kept in any case, since it is what shape() writes for an index the font does
        // not have.
        std::vector<bool> keep = used;
        if (!keep.empty())
            keep[0] = true;
        const QByteArray& glyf = tables.at("glyf");
        // A composite glyph needs the glyphs it is made of.
        std::vector<quint16> work;
        for (size_t g = 0; g < keep.size(); ++g)
            if (keep[g])
                work.push_back(quint16(g));
        while (!work.empty()) {
            const quint16 g = work.back();
            work.pop_back();
            qsizetype at = offsets[g];
            const qsizetype end = offsets[g + 1];
            // Passes over glyphs with no outline and simple glyphs: only a negative contour count
            // marks a composite. The components start after the ten-byte header.
            if (end - at < 10 || end > glyf.size() || qint16(be16(glyf, at)) >= 0)
                continue;
            at += 10;
            for (;;) {
                if (at + 4 > end)
                    break;
                const quint16 flags = be16(glyf, at);
                const quint16 part = be16(glyf, at + 2);
                // Each glyph enters the work list at most once, so composites that refer to each
                // other cannot loop.
                if (part < keep.size() && !keep[part]) {
                    keep[part] = true;
                    work.push_back(part);
                }
                // The record's length depends on its flags: the two arguments are words or bytes,
                // and one, two or four scale values of two bytes may follow. Flags of 0x21 mean
                // word arguments and no scale, so the step is 8 bytes, and bit 0x20 says another
                // component comes.
                at += 4 + ((flags & 0x1) ? 4 : 2);
                at += (flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
                if (!(flags & 0x20))
                    break;
            }
        }
        QByteArray newGlyf, newLoca;
        for (size_t g = 0; g < keep.size(); ++g) {
            // Every glyph gets an offset, kept or not. A dropped glyph has the same start and end,
            // which means no outline, and the numbers already written in the pages remain valid.
            put32(newLoca, quint32(newGlyf.size()));
            if (keep[g] && offsets[g + 1] > offsets[g] && offsets[g + 1] <= quint32(glyf.size())) {
                newGlyf += glyf.mid(offsets[g], offsets[g + 1] - offsets[g]);
                while (newGlyf.size() % 4)
                    newGlyf += char(0);
            }
        }
        put32(newLoca, quint32(newGlyf.size()));
        std::map<QByteArray, QByteArray> out;
        // Tables the font does not have, such as the optional hinting ones, are left out of the
        // directory.
        for (const auto& [tag, data] : tables)
            if (!data.isEmpty())
                out[tag] = data;
        out["glyf"] = newGlyf;
        out["loca"] = newLoca;
        QByteArray& head = out["head"];
        head[8] = head[9] = head[10] = head[11] = 0; // checkSumAdjustment: no reader checks it
        head[50] = 0;
        head[51] = 1; // long offsets in loca
        return sfnt(out);
    }

    // Joins the tables into a font file: the header, a directory entry for each table, then the
    // data. The directory has to be sorted by tag, which the order of the map gives.
    static QByteArray sfnt(const std::map<QByteArray, QByteArray>& tables)
    {
        const quint16 n = quint16(tables.size());
        quint16 power = 1, log2 = 0;
        // Finds the largest power of two not above the table count, for the header's search
        // fields. Nine tables give power 8 and log2 3, so the fields are 128, 3 and 16, and the
        // data starts at 12 + 16 * 9 = 156.
        while (power * 2 <= n) {
            power *= 2;
            ++log2;
        }
        QByteArray out;
        put32(out, 0x00010000);
        put16(out, n);
        put16(out, quint16(power * 16));
        put16(out, log2);
        put16(out, quint16(n * 16 - power * 16));
        quint32 offset = 12 + 16 * n;
        QByteArray body;
        for (const auto& [tag, data] : tables) {
            QByteArray padded = data;
            while (padded.size() % 4)
                padded += char(0);
            // A checksum is the sum of the table's 32-bit words and may wrap round. It is taken
            // over the padded data, while the length written below is that of the data without
            // padding.
            quint32 sum = 0;
            for (qsizetype i = 0; i < padded.size(); i += 4)
                sum += be32(padded, i);
            out += tag;
            put32(out, sum);
            put32(out, offset + quint32(body.size()));
            put32(out, quint32(data.size()));
            body += padded;
        }
        return out + body;
    }

    // Marks a character not yet looked up. It cannot clash with a real glyph: the glyph count is
    // at most 0xffff, so the highest glyph is 0xfffe.
    static constexpr quint16 kUnknown = 0xffff;
    QRawFont raw;
    // Counted from 1; it names the font in the page contents (/F1, /F2) and feeds the subset's
    // tag.
    int index = 0;
    QByteArray baseName;
    std::map<QByteArray, QByteArray> tables;
    int unitsPerEm = 1000;
    std::vector<quint16> advances; // font units
    std::vector<quint32> offsets;  // of each glyph in glyf
    std::vector<bool> used;
    std::vector<QString> text;     // the characters each used glyph stands for
    std::vector<quint16> cmap;
    std::optional<QHash<quint16, QList<quint16>>> ligatures; // read on the first ligature met
    std::array<qint16, 4> bbox{};
    int ascent = 0;
    int descent = 0;
};

// A text as shaped by Qt, ready to be written at an origin: one run per line and font.
struct Shaped {
    // Positions are relative to the text box, so a cached run can be drawn at any place on any
    // page. The font pointer is borrowed from State::fonts.
    struct Run {
        EmbeddedFont* font = nullptr;
        double size = 0;
        QPointF at;      // the first glyph's origin on the base line, from the origin
        double width = 0;
        QByteArray show; // the text-showing operator with its glyphs
    };
    QList<Run> runs;
    QSizeF size;         // of the laid-out text
};

// A report font as written: its embedded font and the metrics the viewer places text by.
struct PlacedFont {
    FontStyle style;
    QFont font;
    // Borrowed from State::fonts; several sizes of a face share one embedded font.
    EmbeddedFont* embedded = nullptr;
    std::unique_ptr<TextWidths> widths;
    double size = 0;     // pixel size, in twips
    double ascent = 0;
    double height = 0;
    double underline = 0;
    double thickness = 0;
};

} // namespace

// Everything the file needs between calls, shared by two threads without a lock on most members.
// The caller's thread keeps the fonts, the shaping cache and the page state, and the queue under
// the lock is the only way a page crosses over. After closePages() the caller may use all of it.
struct PdfFile::State {
    // Put in place only when finished whole: a failed export never costs the file it replaces.
    QSaveFile file;
    // Set before the second thread starts and not changed afterwards, so that thread reads it
    // without the lock.
    QSize paper;
    QString title;
    QByteArray buffer;
    // Bytes already handed to the file; position() adds what still waits in the buffer.
    qint64 written = 0;
    // Once set it stays set. Writing goes on regardless, and finish() reports the failure at the
    // end.
    bool failed = false;
    std::vector<qint64> offsets{0, 0, 0, 0, 0}; // by object number; 1-4 are written last
    std::vector<int> pages;
    std::vector<std::unique_ptr<EmbeddedFont>> fonts;
    QHash<QString, EmbeddedFont*> fontsByName;
    // Held by pointer so that a font's address survives growth of the list: addPage() keeps a
    // pointer to the current one and the cache below uses the address as part of its key.
    std::vector<std::unique_ptr<PlacedFont>> placed;
    // Texts shaped, by font, box width, alignment and wrapping.
    std::map<std::tuple<const PlacedFont*, double, int, bool>, QHash<QString, Shaped>> shaped;

    // Page state.
    QByteArray content;
    QByteArray lineGlyphs;
    const EmbeddedFont* currentFont = nullptr;
    double currentSize = 0;
    double pageHeight = 0;

    // A page's content is compressed and written by a second thread while the next page is
    // made; at most a few pages wait.
    std::thread pageWriter;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QByteArray> waiting;
    bool closing = false;
    // The largest page so far, starting at 16 KB. addPage() reserves this much, so that a page
    // rarely has to grow its buffer.
    qsizetype contentSize = 1 << 14;

    // Hands a page to the second thread, starting the thread on the first page. It blocks while
    // four pages wait, which bounds the memory used when the disk is slower than the layout.
    void send(QByteArray page)
    {
        contentSize = std::max(contentSize, page.size());
        if (!pageWriter.joinable())
            pageWriter = std::thread([this] { writePages(); });
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return waiting.size() < 4; });
        waiting.push_back(std::move(page));
        changed.notify_all();
    }

    // The second thread: the file, its buffer and the object table are its own until
    // closePages() has joined it.
    void writePages()
    {
        for (;;) {
            QByteArray page;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [this] { return !waiting.empty() || closing; });
                // Empty here means closing as well, so pages still in the queue are written before
                // the thread ends.
                if (waiting.empty())
                    return;
                page = std::move(waiting.front());
                waiting.pop_front();
                // Wakes send(), which may be waiting for room. The lock is released before the
                // compression, so the caller can go on queueing.
                changed.notify_all();
            }
            const int stream = writeStream(page);
            const int number = startObject();
            // Objects 2 and 3 are written only by finish(); a PDF may refer to objects that come
            // later. Sizes go from twips to points by dividing by 20, so a width of 12240 becomes
            // 612.
            buffer += "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
            num(buffer, paper.width() / 20.0);
            buffer += ' ';
            num(buffer, paper.height() / 20.0);
            buffer += "]/Resources 3 0 R/Contents " + QByteArray::number(stream) + " 0 R>>";
            endObject();
            pages.push_back(number);
        }
    }

    // Ends the second thread once the queue is empty. It does nothing when no page was sent or the
    // thread was joined before, so finish() and the destructor can both call it.
    void closePages()
    {
        if (!pageWriter.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(lock);
            closing = true;
        }
        changed.notify_all();
        pageWriter.join();
    }

    // The thread uses the members, so it must have ended before they are destroyed; this also
    // covers an exception that leaves an export half done.
    ~State() { closePages(); }

    // The offset in the file of the next byte added to the buffer. The cross-reference table
    // depends on it, so whatever is written directly to the file must be added to written.
    qint64 position() const { return written + buffer.size(); }

    void flush()
    {
        if (!buffer.isEmpty() && file.write(buffer) != buffer.size())
            failed = true;
        written += buffer.size();
        buffer.resize(0); // keeps its room
    }

    // Notes where the object begins. Without a number it takes the next free one, which starts at
    // 5 because 1 to 4 are reserved.
    int startObject(int number = 0)
    {
        if (number == 0) {
            number = int(offsets.size());
            offsets.push_back(0);
        }
        offsets[size_t(number)] = position();
        buffer += QByteArray::number(number) + " 0 obj\n";
        return number;
    }

    void endObject()
    {
        buffer += "\nendobj\n";
        if (buffer.size() > (1 << 20))
            flush();
    }

    // Pages are compressed for speed, the fonts (written once) for size.
    Deflater fast{Z_BEST_SPEED};
    Deflater small{Z_DEFAULT_COMPRESSION};

    int writeStream(const QByteArray& data, const QByteArray& extra = {}, bool once = false)
    {
        // When zlib fails the data goes out uncompressed, and the Filter entry is left out to
        // match. Length is the size of what is really written.
        const QByteArray* z = once ? small(data) : fast(data);
        const QByteArray& body = z ? *z : data;
        const int n = startObject();
        buffer += "<</Length " + QByteArray::number(body.size()) + (z ? "/Filter/FlateDecode" : "") + extra + ">>stream\n";
        // Straight to the file rather than copied through the buffer.
        flush();
        // The flush just before puts the stream's dictionary in the file ahead of its body.
        if (file.write(body) != body.size())
            failed = true;
        written += body.size();
        buffer += "\nendstream";
        endObject();
        return n;
    }

    EmbeddedFont* embed(const QRawFont& raw)
    {
        // The size is not part of the key, so a face used at 10 and 12 points is embedded once.
        const QString key = raw.familyName() + '|' + raw.styleName() + '|' + QString::number(raw.weight()) + '|' +
                            QString::number(int(raw.style()));
        if (EmbeddedFont* f = fontsByName.value(key))
            return f;
        auto f = EmbeddedFont::load(raw, int(fonts.size()) + 1);
        if (!f)
            throw FontNotEmbeddable{};
        EmbeddedFont* out = f.get();
        fonts.push_back(std::move(f));
        fontsByName.insert(key, out);
        return out;
    }

    PlacedFont& placedFont(const FontStyle& style)
    {
        // A linear search is enough for the few styles a report has. The reference returned stays
        // valid for the life of the State.
        for (const auto& p : placed)
            if (p->style == style)
                return *p;
        auto p = std::make_unique<PlacedFont>();
        p->style = style;
        p->font = twipFont(style);
        p->widths = std::make_unique<TextWidths>(p->font);
        const QFontMetricsF& fm = p->widths->metrics();
        p->ascent = fm.ascent();
        p->height = fm.height();
        p->underline = fm.underlinePos();
        p->thickness = fm.lineWidth();
        const QRawFont raw = QRawFont::fromFont(p->font);
        p->embedded = embed(raw);
        p->size = raw.pixelSize();
        placed.push_back(std::move(p));
        return *placed.back();
    }

    void setFont(const EmbeddedFont* f, double size)
    {
        // Writes the operator only when font or size changes. currentFont must therefore be
        // cleared wherever the reader forgets its font: at the start of a page and after a
        // restored graphics state.
        if (f == currentFont && size == currentSize)
            return;
        content += "/F" + QByteArray::number(f->index) + ' ';
        num(content, size);
        content += " Tf\n";
        currentFont = f;
        currentSize = size;
    }

    // Starts a text object at a point given from the paper's top left corner.
    void textAt(double x, double y)
    {
        content += "BT ";
        num(content, x);
        content += ' ';
        num(content, pageHeight - y);
        content += " Td ";
    }

    void underline(const PlacedFont& f, double x, double baseline, double width)
    {
        num(content, x);
        content += ' ';
        // The rectangle's lower edge lies half a thickness below the underline position, which
        // centres the bar on it.
        num(content, pageHeight - baseline - f.underline - f.thickness / 2);
        content += ' ';
        num(content, width);
        content += ' ';
        num(content, f.thickness);
        content += " re f\n";
    }

    // One line placed directly: a text of Latin-1 letters straight from the font, each
    // character where Qt's shaper puts it (its advance and the pair's kerning); anything else
    // as Qt shapes it.
    void writeLine(PlacedFont& f, const QString& text, double x, double baseline, double advance)
    {
        EmbeddedFont& e = *f.embedded;
        QByteArray& show = lineGlyphs;
        show.truncate(0); // keeps its room: assigning a shorter text would give it back
        show += "[<";
        double carried = 0;
        // A missing glyph or an infinite pair value also clears this flag, and then the whole text
        // goes to the shaper instead of the part already collected.
        bool plain = TextWidths::latin1(text);
        for (qsizetype i = 0; plain && i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const quint16 g = e.glyph(c);
            if (g == 0) {
                plain = false;
                break;
            }
            hexGlyph(show, g);
            if (i + 1 < text.size()) {
                const double pair = f.widths->pair(c, text[i + 1].unicode());
                if (std::isinf(pair)) {
                    plain = false;
                    break;
                }
                const double qt = f.widths->advance(c) + pair;
                // For an advance of 1139 units at 2048 to the em and a size of 200, the font moves
                // 111.23 twips. If Qt moves 110, the shift is 1.23 * 1000 / 200, about 6.15, and
                // the next glyph is pulled left by that much.
                carry(show, (e.advances[g] * f.size / e.unitsPerEm - qt) * 1000 / f.size, carried);
            }
        }
        if (!plain) {
            // The box is large enough that nothing is clipped, and its top lies one ascent above
            // the base line. The alignment is left because x already allows for it.
            writeShaped(f, text, QRectF(x, baseline - f.ascent, 1e7, 1e7), Qt::AlignLeft, false);
            return;
        }
        // Glyphs are marked only once the whole text is known to be plain, so an abandoned attempt
        // marks none.
        for (const QChar c : text)
            if (const quint16 g = e.glyph(c.unicode()); !e.used[g])
                e.use(g, QString(c));
        setFont(&e, f.size);
        textAt(x, baseline);
        content += show;
        content += ">]TJ ET\n";
        if (f.style.underline)
            underline(f, x, baseline, advance);
    }

    // The reference returned lasts only until the next call, which may add to or clear the cache.
    // A hit need not mark glyphs again, since the first shaping did so.
    const Shaped& shape(const PlacedFont& f, const QString& text, double width, Qt::Alignment align, bool wrap)
    {
        QHash<QString, Shaped>& known = shaped[std::make_tuple(&f, width, int(align), wrap)];
        if (auto it = known.constFind(text); it != known.cend())
            return it.value();
        // As QPainter lays a boxed text out: lines one under the other, a leading apart.
        QString lines = text;
        // QTextLayout breaks lines at the separator character, not at a newline.
        lines.replace('\n', QChar::LineSeparator);
        QTextLayout layout(lines, f.font);
        QTextOption option(align);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        const double leading = QFontMetricsF(f.font).leading();
        double height = -leading;
        double widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            height += leading;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent(); // not height(), which rounds up
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        Shaped out;
        out.size = QSizeF(widest, height);
        for (int l = 0; l < layout.lineCount(); ++l) {
            const QTextLine line = layout.lineAt(l);
            for (const QGlyphRun& run : line.glyphRuns()) {
                const QList<quint32> ids = run.glyphIndexes();
                const QList<QPointF> at = run.positions();
                if (ids.isEmpty())
                    continue;
                // Qt may take some glyphs from a substitute font, so the run's own font is
                // embedded, which need not be the style's.
                EmbeddedFont* e = embed(run.rawFont());
                Shaped::Run p;
                p.font = e;
                p.size = run.rawFont().pixelSize();
                p.at = at.first();
                p.show = "[<";
                double carried = 0;
                for (qsizetype i = 0; i < ids.size(); ++i) {
                    const quint16 g = ids[i] < e->advances.size() ? quint16(ids[i]) : 0;
                    hexGlyph(p.show, g);
                    // Where the font's own advance would put the next glyph; the distance from
                    // there to Qt's position becomes the shift.
                    const double next = at[i].x() + e->advances[g] * p.size / e->unitsPerEm;
                    if (i + 1 < ids.size()) {
                        carry(p.show, (next - at[i + 1].x()) * 1000 / p.size, carried);
                    } else {
                        p.width = next - p.at.x();
                    }
                }
                p.show += ">]TJ";
                // What each glyph stands for: the characters of the text that map to it, and
                // for a ligature the characters of its parts.
                QHash<quint16, QChar> textGlyphs;
                // All characters of the text are collected, since a ligature's parts do not appear
                // in the run, but only glyphs really in the run are marked as used. Surrogates are
                // passed over because glyph() takes a single UTF-16 unit.
                for (const QChar c : text)
                    if (!c.isSurrogate())
                        if (const quint16 g = e->glyph(c.unicode())) {
                            textGlyphs.insert(g, c);
                            if (ids.contains(g))
                                e->use(g, QString(c));
                        }
                // What is left are ligatures and other substituted glyphs. Those without a known
                // text are still marked, so that they are drawn, but get no entry in the character
                // map.
                for (quint32 id : ids)
                    if (id < e->used.size() && !e->used[id])
                        e->use(quint16(id), e->ligatureText(quint16(id), textGlyphs));
                out.runs << p;
            }
        }
        // Cleared before the insertion, so the entry about to be returned survives. The limit
        // applies to each combination of font, width, alignment and wrapping.
        if (known.size() >= 4096)
            known.clear();
        return known.insert(text, out).value();
    }

    void writeShaped(const PlacedFont& f, const QString& text, const QRectF& box, Qt::Alignment align, bool wrap)
    {
        const Shaped& s = shape(f, text, box.width(), align, wrap);
        // Clips only a text that overflows its box; the hundredth of a twip absorbs rounding.
        const bool clip = s.size.height() > box.height() + 0.01 || s.size.width() > box.width() + 0.01;
        if (clip) {
            content += "q ";
            num(content, box.left());
            content += ' ';
            num(content, pageHeight - box.bottom());
            content += ' ';
            num(content, box.width());
            content += ' ';
            num(content, box.height());
            content += " re W n\n";
        }
        for (const Shaped::Run& p : s.runs) {
            setFont(p.font, p.size);
            const QPointF at = box.topLeft() + p.at;
            textAt(at.x(), at.y());
            content += p.show;
            content += " ET\n";
            if (f.style.underline && p.font == f.embedded)
                underline(f, at.x(), at.y(), p.width);
        }
        if (clip) {
            content += "Q\n";
            // Restoring the graphics state brings back the font from before the clip, so the next
            // text must set its own again.
            currentFont = nullptr;
        }
    }
};

PdfFile::PdfFile(const QString& path, const QSize& paper, const QString& title)
    : d(new State)
{
    d->paper = paper;
    d->title = title;
    d->pageHeight = paper.height();
    d->file.setFileName(path);
    // A failure to open is not thrown here: isOpen() then gives false and finish() refuses to
    // write.
    if (d->file.open(QIODevice::WriteOnly))
        d->buffer = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
}

// Defined here because State is complete only in this file. An export not finished is dropped, as
// a QSaveFile that was never committed leaves the target as it was.
PdfFile::~PdfFile() = default;

bool PdfFile::isOpen() const { return d->file.isOpen(); }

// Builds the page's content on the caller's thread and passes it on; it may wait in send(). An
// unusable font throws before the page is queued.
void PdfFile::addPage(const Page& page)
{
    QByteArray& c = d->content;
    c.reserve(d->contentSize);
    // Twips from the paper's bottom left corner; lines end square, as the viewer's pen does.
    c += "0.05 0 0 0.05 0 0 cm 2 J\n";
    // Each page's content starts without a font, whatever the page before ended with.
    d->currentFont = nullptr;
    // No real width is negative, so the first line drawn always writes its width.
    double lineWidth = -1;
    const FontStyle* style = nullptr;
    PlacedFont* f = nullptr;
    for (const PageItem& it : page.items) {
        if (it.kind == PageItem::Kind::Line) {
            // At least one twip, since a PDF takes a width of 0 as the thinnest line the device
            // can draw.
            const double w = std::max(1, it.lineWidth);
            if (w != lineWidth) {
                num(c, w);
                c += " w ";
                lineWidth = w;
            }
            num(c, it.rect.left());
            c += ' ';
            num(c, d->pageHeight - it.rect.top());
            c += " m ";
            num(c, it.rect.right());
            c += ' ';
            num(c, d->pageHeight - it.rect.bottom());
            c += " l S\n";
            continue;
        }
        if (it.text.isEmpty())
            continue;
        // Neighbouring items often share a style, and comparing with the last one saves the
        // search. The pointer refers to the page's own items, which outlive the loop.
        if (!style || !(*style == it.font)) {
            f = &d->placedFont(it.font);
            style = &it.font;
        }
        // Placed as the viewer places it (Rendering::paintPage).
        const double width = it.advance;
        // The direct way is only for one line with a known advance that fits its box. With a box
        // from 1000 to 3000 and a width of 450, a right-aligned text starts at 2550 and a centred
        // one at 1775. Everything else is wrapped, aligned or clipped by way of the shaper.
        if (!it.wrap && width >= 0 && width <= it.rect.width() && f->height <= it.rect.height()) {
            const double x = it.align == Align::Right    ? it.rect.right() - width
                             : it.align == Align::Center ? it.rect.left() + (it.rect.width() - width) / 2
                                                         : it.rect.left();
            d->writeLine(*f, it.text, x, it.rect.top() + f->ascent, width);
            continue;
        }
        const Qt::Alignment align = it.align == Align::Right    ? Qt::AlignRight
                                    : it.align == Align::Center ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
        d->writeShaped(*f, it.text, it.rect, align, it.wrap);
    }
    // Takes the content out and leaves an empty array for the next page.
    d->send(std::exchange(c, QByteArray()));
}

// True only when every write succeeded and the file has been put in place; on false the target is
// not replaced.
bool PdfFile::finish()
{
    if (!isOpen())
        return false;
    State& s = *d;
    // From here on the buffer and the object table belong to this thread, and the list of pages is
    // complete.
    s.closePages();
    QByteArray fontRefs;
    for (const auto& f : s.fonts) {
        const QByteArray program = f->subset();
        const int file = s.writeStream(program, "/Length1 " + QByteArray::number(program.size()), true);
        // PDF font measures are in thousandths of the em: 1139 units of 2048 become 556.15.
        const double scale = 1000.0 / f->unitsPerEm;
        // A subset's name starts with six letters and a plus sign. The letters are the index in
        // base 26, so 1 gives AAAAAB and 27 gives AAAABB, which keeps the tags of the fonts apart.
        QByteArray tag(6, 'A');
        for (int i = 5, n = f->index; i >= 0 && n; --i, n /= 26)
            tag[i] = char('A' + n % 26);
        const QByteArray name = tag + '+' + f->baseName;

        const int descriptor = s.startObject();
        QByteArray& b = s.buffer;
        b += "<</Type/FontDescriptor/FontName/" + name + "/Flags 4/FontBBox[";
        for (int i = 0; i < 4; ++i) {
            num(b, f->bbox[size_t(i)] * scale);
            b += i < 3 ? " " : "]";
        }
        b += "/ItalicAngle 0/Ascent ";
        num(b, f->ascent * scale);
        b += "/Descent ";
        num(b, f->descent * scale);
        b += "/CapHeight ";
        num(b, f->ascent * scale);
        b += "/StemV 80/FontFile2 " + QByteArray::number(file) + " 0 R>>";
        s.endObject();

        QByteArray widths = "[";
        QByteArray cmap;
        int entries = 0;
        QByteArray ranges;
        for (size_t g = 0; g < f->used.size(); ++g) {
            if (!f->used[g])
                continue;
            // Each used glyph has its own entry, its number followed by its width in brackets.
            widths += QByteArray::number(qulonglong(g)) + '[';
            num(widths, f->advances[g] * scale);
            widths += ']';
            if (f->text[g].isEmpty())
                continue;
            // Maps a glyph to its UTF-16 text, so that text can be searched and copied. A ligature
            // 01A2 for f and i is written as <01A2><00660069>.
            QByteArray& line = ranges;
            line += '<';
            hexGlyph(line, quint16(g));
            line += "><";
            for (QChar c : f->text[g])
                hexGlyph(line, c.unicode());
            line += ">\n";
            // A character map may hold at most 100 entries in one block, so a full block is closed
            // and the next one begun.
            if (++entries == 100) {
                cmap += "100 beginbfchar\n" + ranges + "endbfchar\n";
                ranges.clear();
                entries = 0;
            }
        }
        widths += ']';
        if (entries)
            cmap += QByteArray::number(entries) + " beginbfchar\n" + ranges + "endbfchar\n";
        const int toUnicode = s.writeStream(
            "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n/CMapName/Adobe-Identity-UCS def\n"
            "/CMapType 2 def\n1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n" +
            cmap + "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n");

        const int cid = s.startObject();
        // With the identity mapping the codes in the page contents are the glyph numbers
        // themselves, which works because subset() does not renumber them.
        b += "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
             "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
             QByteArray::number(descriptor) + " 0 R/CIDToGIDMap/Identity/W" + widths + ">>";
        s.endObject();
        const int type0 = s.startObject();
        b += "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[" +
             QByteArray::number(cid) + " 0 R]/ToUnicode " + QByteArray::number(toUnicode) + " 0 R>>";
        s.endObject();
        fontRefs += "/F" + QByteArray::number(f->index) + ' ' + QByteArray::number(type0) + " 0 R";
    }
    QByteArray& b = s.buffer;
    // Every page refers to this one resource dictionary, so it lists all fonts of the document.
    s.startObject(3);
    b += "<</Font<<" + fontRefs + ">>/ProcSet[/PDF/Text]>>";
    s.endObject();
    s.startObject(2);
    b += "<</Type/Pages/Count " + QByteArray::number(qulonglong(s.pages.size())) + "/Kids[";
    // The second thread recorded the pages in the order they were queued, which is the reading
    // order.
    for (int p : s.pages)
        b += QByteArray::number(p) + " 0 R ";
    b += "]>>";
    s.endObject();
    s.startObject(1);
    b += "<</Type/Catalog/Pages 2 0 R>>";
    s.endObject();
    s.startObject(4);
    // The title is written as hexadecimal UTF-16, which FEFF announces, so no character needs
    // escaping.
    b += "<</Title<FEFF";
    for (QChar c : s.title)
        hexGlyph(b, c.unicode());
    b += ">>>";
    s.endObject();

    // Taken before the table's first byte is added, since startxref must point exactly there.
    const qint64 xref = s.position();
    b += "xref\n0 " + QByteArray::number(qulonglong(s.offsets.size())) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the ten padded digits and the space before the
    // line end.
    for (size_t i = 1; i < s.offsets.size(); ++i)
        b += QByteArray::number(s.offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    b += "trailer\n<</Size " + QByteArray::number(qulonglong(s.offsets.size())) +
         "/Root 1 0 R/Info 4 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    s.flush();
    // After a failed write the file is not committed, so what stood under the name stays.
    return !s.failed && wholeAndInPlace(s.file);
}

} // namespace reportengine
