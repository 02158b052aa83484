#pragma once
// A rendering's pages written straight to a PDF file, one page at a time: texts in the TrueType
// fonts the viewer draws them with (each font embedded once, cut down to the glyphs used, with a
// map back to the characters so the text can be searched and copied), and lines. Qt's PDF
// writer spends milliseconds a page on its own set-up, which a report of thousands of pages
// cannot afford.
#include "reportengine/Rendering.h"
#include <memory>

class QSaveFile;

namespace reportengine {

// Flushes what `file` holds and puts it in place; false when any write failed, the last too.
bool wholeAndInPlace(QSaveFile& file);

class PdfFile {
public:
    // A page used a font with no TrueType outlines to embed.
    struct FontNotEmbeddable {};

    // Opens the file for writing; isOpen() says whether it could be. paper is in twips.
    PdfFile(const QString& path, const QSize& paper, const QString& title);
    ~PdfFile();
    bool isOpen() const;
    // Throws FontNotEmbeddable.
    void addPage(const Page& page);
    // Writes the fonts, the page tree and the cross-reference table; false when a write failed.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace reportengine
