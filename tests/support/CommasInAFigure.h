#pragma once
// A figure typed from paper with a thousands comma or a decimal comma, into any box or grid cell a
// clerk types a figure into.
#include "support/ScriptedPrompter.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// The box, holding a figure (or nothing), selected: "1,5" and "1,500" typed over it (the keys after
// the comma go to the box that tells, so "1," is typed) and pasted over it are each refused whole
// at once, in words naming the box's `what`, and the figure stands again selected: never 15 or
// 1500 in silence.
inline void expectCommasRefused(QLineEdit& box, const QString& what, ScriptedPrompter& prompts)
{
    const QString figure = box.text();
    const QString told
        = QStringLiteral("The %1 typed holds a character the box does not take (only digits and one point go in), so it "
                         "was not taken. ")
              .arg(what)
        + (figure.isEmpty() ? QStringLiteral("Type the %1 again.").arg(what)
                            : QStringLiteral("The figure before it stands again, selected: type the %1 again.").arg(what));
    // Typed, "1,5" and "1,500" are alike up to the comma.
    for (const char* put : {"typed 1,", "pasted 1,5", "pasted 1,500"}) {
        SCOPED_TRACE(put);
        const QString text = QString::fromLatin1(put).section(' ', 1);
        box.selectAll();
        prompts.shown.clear();
        if (QString::fromLatin1(put).startsWith("pasted")) {
            QApplication::clipboard()->setText(text);
            QTest::keySequence(&box, QKeySequence::Paste);
        } else {
            QTest::keyClicks(&box, text);
        }
        EXPECT_EQ(box.text(), figure);
        EXPECT_EQ(box.selectedText(), figure);
        EXPECT_EQ(prompts.texts(), QStringList{told});
    }
}

} // namespace testsupport
