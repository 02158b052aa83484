// The PDF export read back as a reader would: the cross-reference table, the streams, the fonts
// and the text each page shows, mapped back to characters through the fonts' own maps.
#include "ReportFixture.h"
#include <QFile>
#include <QRegularExpression>
#include <zlib.h>

namespace {
using namespace reporttest;

// Unpacks a zlib stream whose unpacked size is not known. The buffer starts at eight times the
// input, at least 1024 bytes, and grows fourfold while zlib reports it too small: 300 bytes in try
// 2400, then 9600. Damaged data gives an empty array.
QByteArray inflated(const QByteArray& z)
{
    QByteArray out(qMax<qsizetype>(1024, z.size() * 8), Qt::Uninitialized);
    for (;;) {
        uLongf size = uLongf(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size()));
        if (rc == Z_OK)
            return out.left(qsizetype(size));
        if (rc != Z_BUF_ERROR)
            return {};
        out.resize(out.size() * 4);
    }
}

// Finds the object number a dictionary key refers to: "/Root 12 0 R" gives 12. The key goes into
// the pattern unescaped. Without a match it gives -1, which no table entry has, so a lookup with
// it yields an empty value and not a wrong object.
int ref(const QByteArray& dict, const QString& key)
{
    const auto m = QRegularExpression(key + "\\s*(\\d+) 0 R").match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Reads an exported file in the constructor: objects first, then pages, and pages only if the
// structure had no fault. Tests should check fault before trusting the other members, since
// reading stops at the first fault and leaves them partly filled.
struct PdfRead {
    QString fault; // the first thing found wrong with the file's structure
    QHash<int, QByteArray> dicts;
    QHash<int, QByteArray> streams; // inflated
    QList<QStringList> pages;       // per page, the texts it shows in the order it shows them
    // Embedded font files, counted so that a test can see a font written once however many pages
    // use it.
    int fontPrograms = 0;
    int root = -1;

    explicit PdfRead(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            fault = "no file";
            return;
        }
        const QByteArray pdf = f.readAll();
        readObjects(pdf);
        if (fault.isEmpty())
            readPages();
    }

    void readObjects(const QByteArray& pdf)
    {
        // The end of the file gives the byte offset of the cross-reference table. Latin-1 keeps
        // one character per byte, so positions in the text are positions in the file.
        const auto tail = QRegularExpression("startxref\\s+(\\d+)\\s+%%EOF\\s*$").match(QString::fromLatin1(pdf.right(64)));
        if (!pdf.startsWith("%PDF-1.") || !tail.hasMatch()) {
            fault = "no header or no startxref";
            return;
        }
        qsizetype at = tail.captured(1).toLongLong();
        // The count includes entry 0. For "xref\n0 12\n" the match is 10 characters long, so the
        // entries start 10 bytes on and describe objects 1 to 11.
        const auto head = QRegularExpression("^xref\\n0 (\\d+)\\n").match(QString::fromLatin1(pdf.mid(at, 32)));
        if (!head.hasMatch()) {
            fault = "startxref does not point at the table";
            return;
        }
        const int count = head.captured(1).toInt();
        at += head.capturedLength(0);
        // Table entries are exactly 20 bytes each by the format, so the next one is found by
        // stepping, and a wrong length or ending means the table is out of step.
        for (int n = 0; n < count; ++n, at += 20) {
            const QByteArray entry = pdf.mid(at, 20);
            if (entry.size() != 20 || !entry.endsWith(" \n")) {
                fault = "bad table entry " + QString::number(n);
                return;
            }
            // Entry 0 heads the list of free numbers and has no object behind it.
            if (n == 0)
                continue;
            const qsizetype offset = entry.left(10).toLongLong();
            const QByteArray start = QByteArray::number(n) + " 0 obj\n";
            if (pdf.mid(offset, start.size()) != start) {
                fault = "object " + QString::number(n) + " is not where the table says";
                return;
            }
            const qsizetype body = offset + start.size();
            const qsizetype end = pdf.indexOf("endobj", body);
            QByteArray object = pdf.mid(body, end - body);
            const qsizetype stream = object.indexOf(">>stream\n");
            if (stream < 0) {
                dicts.insert(n, object);
                continue;
            }
            // The marker is nine characters long. The dictionary keeps its closing ">>", hence the
            // 2, and the data starts right after the marker, hence the 9.
            const QByteArray dict = object.left(stream + 2);
            const qsizetype length = QRegularExpression("/Length (\\d+)").match(QString::fromLatin1(dict)).captured(1).toLongLong();
            const QByteArray data = object.mid(stream + 9, length);
            // What follows the stated length must be the closing words and nothing else, so a
            // length too short or too long is caught by a single comparison.
            if (object.mid(stream + 9 + length) != "\nendstream\n") {
                fault = "stream " + QString::number(n) + " is not as long as it says";
                return;
            }
            dicts.insert(n, dict);
            streams.insert(n, dict.contains("/FlateDecode") ? inflated(data) : data);
            // Length1 belongs to the dictionary of an embedded font file. The pattern for the
            // stream length above wants a space after "/Length", so it does not take this key for
            // it.
            if (dict.contains("/Length1"))
                ++fontPrograms;
        }
        // Looks from the other side: the loop proves that each entry has its object, this that no
        // object lacks an entry. One is taken off for entry 0.
        if (pdf.count(" 0 obj\n") != count - 1)
            fault = "objects left out of the table";
        root = ref(pdf.mid(pdf.lastIndexOf("trailer")), "/Root");
    }

    // Glyph to characters, from a font's ToUnicode map.
    QHash<QString, QString> glyphMap(int type0) const
    {
        QHash<QString, QString> map;
        // Each pair maps a four-digit glyph code to one or more UTF-16 units of four digits.
        // <0024><0041> gives "A", and a ligature's <00660069> gives "f" then "i", which is how one
        // glyph reads back as two letters.
        const QString cmap = QString::fromLatin1(streams.value(ref(dicts.value(type0), "/ToUnicode")));
        auto it = QRegularExpression("<([0-9A-F]{4})><([0-9A-F]+)>").globalMatch(cmap);
        while (it.hasNext()) {
            const auto m = it.next();
            QString text;
            for (int i = 0; i < m.captured(2).size(); i += 4)
                text += QChar(char16_t(m.captured(2).mid(i, 4).toUShort(nullptr, 16)));
            map.insert(m.captured(1), text);
        }
        return map;
    }

    void readPages()
    {
        const QByteArray pagesDict = dicts.value(ref(dicts.value(root), "/Pages"));
        // Takes each reference in the Pages dictionary as a page, in the order written, so it
        // relies on a page tree of one level.
        auto kids = QRegularExpression("(\\d+) 0 R").globalMatch(QString::fromLatin1(pagesDict));
        while (kids.hasNext()) {
            const int page = kids.next().captured(1).toInt();
            QHash<QString, QHash<QString, QString>> fonts;
            const QString resources = QString::fromLatin1(dicts.value(ref(dicts.value(page), "/Resources")));
            auto fontRefs = QRegularExpression("/(F\\d+) (\\d+) 0 R").globalMatch(resources);
            while (fontRefs.hasNext()) {
                const auto m = fontRefs.next();
                fonts.insert(m.captured(1), glyphMap(m.captured(2).toInt()));
            }
            const QString content = QString::fromLatin1(streams.value(ref(dicts.value(page), "/Contents")));
            QStringList shown;
            QString font;
            // Three kinds of operator matter: a font choice, a bracketed array of glyph strings
            // with spacing numbers between them, and a single glyph string. The font chosen holds
            // for the texts after it until the next choice.
            auto ops = QRegularExpression("/(F\\d+) [\\d.]+ Tf|\\[([^\\]]*)\\]TJ|<([0-9A-F]*)>Tj").globalMatch(content);
            while (ops.hasNext()) {
                const auto m = ops.next();
                if (!m.captured(1).isEmpty()) {
                    font = m.captured(1);
                    continue;
                }
                QString hex;
                // Picks the glyph strings out of an array and drops the spacing numbers. A single
                // string is captured without its angle brackets, so it yields no parts here and is
                // taken whole below.
                auto parts = QRegularExpression("<([0-9A-F]*)>").globalMatch(m.captured(2) + m.captured(3));
                if (!m.captured(3).isEmpty())
                    hex = m.captured(3);
                while (parts.hasNext())
                    hex += parts.next().captured(1);
                QString text;
                // Two bytes, four hex digits, make one glyph. A glyph missing from the font's map
                // becomes "?", so it shows up in the comparison and is not lost.
                for (int i = 0; i + 4 <= hex.size(); i += 4)
                    text += fonts.value(font).value(hex.mid(i, 4), "?");
                shown << text;
            }
            pages << shown;
        }
    }
};

class PdfExportTest : public ReportEngineTest {
protected:
    QTemporaryDir out;
};

TEST_F(PdfExportTest, EveryPageShowsItsTextInOrderInEmbeddedFonts)
{
    exec("UPDATE tbHosp SET Address = 'Calle Señor Niño, Parañaque'");
    for (int i = 0; i < 30; ++i)
        move(i < 15 ? "ER" : "WARD", QString("Item %1 AVAWAY").arg(i, 2, 10, QChar('0')), 1, 1234.5 * i);
    move("ÑANDÚ", "Guía ñandú «Ω»", 3, 12);
    auto r = Report::fromJson(kMovements, "Movements.rpt");
    r->setParameterValue("HOSPITALNAME", "Hospital de la Niñez – ÅÉÎ");
    const Rendering& rendering = r->render();
    // More than two pages are needed for the later check to mean something: the two font files
    // must be shared between pages, not repeated on each.
    ASSERT_GT(rendering.pageCount(), 2);

    const QString path = out.filePath("m.pdf");
    r->exportTo(ExportFormat::Pdf, path);
    const PdfRead pdf(path);
    ASSERT_EQ(pdf.fault, QString());
    ASSERT_EQ(pdf.pages.size(), rendering.pageCount());
    // Regular and bold, each written once however many pages use it.
    EXPECT_EQ(pdf.fontPrograms, 2);
    // (A text of two scripts may be shown in two runs.)
    for (int p = 0; p < rendering.pageCount(); ++p) {
        // Both sides are joined without separators, so a text split into several runs still
        // compares equal while its order is checked.
        QString expected;
        for (const PageItem& it : rendering.pages[p].items)
            if (it.kind == PageItem::Kind::Text)
                expected += it.text;
        EXPECT_EQ(pdf.pages[p].join(""), expected) << "page " << p + 1;
    }
    const QString all = [&] {
        QString s;
        for (const QStringList& page : pdf.pages)
            s += page.join("");
        return s;
    }();
    for (const char* text : {"Hospital de la Niñez – ÅÉÎ", "Calle Señor Niño, Parañaque", "ÑANDÚ", "Guía ñandú «Ω»",
                             "Item 07 AVAWAY", "Page 1 of "})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
}

TEST_F(PdfExportTest, LigaturesReadBackAsTheirLetters)
{
    // The shaper draws "fi", "fl", "ff" and "ffi" as one glyph each; copying or searching the
    // text must still give the letters, in plain and bold type.
    const QStringList texts{"Certified by:", "office fluffy", "Affiliated staff", "flow of fluids", "Official"};
    for (const bool bold : {false, true}) {
        QByteArray objects;
        // The five lines stand 300 apart, from 0 to 1200, and end at 1500, inside the header's
        // 1800.
        for (int i = 0; i < texts.size(); ++i)
            objects += QString(R"(%1{"type": "text", "text": "%2", "x": 0, "y": %3, "w": 6000, "h": 300, "font": {"bold": %4}})")
                           .arg(i ? "," : "", texts[i], QString::number(i * 300), bold ? "true" : "false")
                           .toUtf8();
        const QByteArray json = R"({"title": "Ligatures",
          "paper": {"width": 12240, "height": 15840, "margins": {"left": 720, "top": 720, "right": 720, "bottom": 720}},
          "sections": [{"kind": "reportHeader", "height": 1800, "objects": [)" + objects + "]}]}";
        auto r = Report::fromJson(json, "Ligatures.rpt");
        const QString path = out.filePath(bold ? "bold.pdf" : "plain.pdf");
        r->exportTo(ExportFormat::Pdf, path);
        const PdfRead pdf(path);
        ASSERT_EQ(pdf.fault, QString());
        ASSERT_EQ(pdf.pages.size(), 1);
        // Joined with a bar, so each text must also come back as one run: a split would add a bar
        // too many.
        EXPECT_EQ(pdf.pages[0].join("|"), texts.join("|")) << (bold ? "bold" : "plain");
    }
}

TEST_F(PdfExportTest, WrappedAndCutTextsKeepTheirBoxes)
{
    // A growing field wraps inside its box; a fixed one that is too long is cut at the box.
    const QByteArray json = R"({
      "title": "Boxes",
      "paper": {"width": 12240, "height": 15840, "margins": {"left": 720, "top": 720, "right": 720, "bottom": 720}},
      "tables": [{"name": "moves", "location": "INVENTORY.dbo.tbMove", "query": "SELECT Item FROM {table}"}],
      "sections": [{"kind": "details", "height": 240, "objects": [
        {"type": "field", "field": "Item", "x": 0, "y": 0, "w": 1500, "h": 240, "canGrow": true},
        {"type": "field", "field": "Item", "x": 3000, "y": 0, "w": 1500, "h": 240}]}]
    })";
    move("ER", "Sterile gauze pads, ten by ten centimetres, twelve ply", 1, 1);
    auto r = Report::fromJson(json, "Boxes.rpt");
    const Page& page = r->render().pages[0];
    ASSERT_EQ(page.items.size(), 2);
    // Proof that the first field really wrapped; without it the run checks below would say nothing
    // about wrapping.
    ASSERT_GT(page.items[0].rect.height(), 240);

    r->exportTo(ExportFormat::Pdf, out.filePath("b.pdf"));
    const PdfRead pdf(out.filePath("b.pdf"));
    ASSERT_EQ(pdf.fault, QString());
    ASSERT_EQ(pdf.pages.size(), 1);
    // One run per wrapped line, all of the text; the fixed field shows as much as fits.
    EXPECT_GT(pdf.pages[0].size(), 2);
    // The last run belongs to the fixed field, the ones before it to the wrapped field. Blanks are
    // dropped on both sides because a line break may take the place of one.
    EXPECT_EQ(pdf.pages[0].mid(0, pdf.pages[0].size() - 1).join("").remove(' '), QString(page.items[0].text).remove(' '));
    // The rendered item already holds the shortened text, so the file must show exactly that; the
    // next check makes sure it was indeed cut.
    EXPECT_EQ(pdf.pages[0].last(), page.items[1].text);
    EXPECT_LT(page.items[1].text.size(), page.items[0].text.size());
}

// The texts include pairs that kern, such as "AVATAR WAY", and letters that join, such as "office
// fluffy", where adding up single letter widths would drift from Qt's shaped width. One TextWidths
// serves the whole list for a font, so earlier texts must not affect later ones.
TEST(TextWidths, AddUpAsQtShapesTheText)
{
    for (const FontStyle& style : {FontStyle{"DejaVu Sans", 9, false, false, false}, FontStyle{"DejaVu Sans", 11, true, true, false}}) {
        const QFont font = twipFont(style);
        TextWidths widths(font);
        const QFontMetricsF fm(font);
        for (const char* text : {"AVATAR WAY", "To Tw Ty LT Yo", "1,234,567.89", "office fluffy", "Niño Ñandú ÀÉÎÕÜ",
                                 "IT00123  x", "P.O. Box 7", "(\"quoted\") [x] {y}", "¿Qué? ¡Sí!", "A"}) {
            const QString t = QString::fromUtf8(text);
            EXPECT_NEAR(widths.width(t), fm.horizontalAdvance(t), 0.5) << text << " " << style.size;
        }
    }
}

} // namespace
