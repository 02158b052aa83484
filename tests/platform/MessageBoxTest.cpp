// The desk's own message box, as a clerk sees it.
#include "platform/Prompter.h"
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// What a box says can be selected and copied: some boxes carry lines the clerk hands on to the
// person who looks after the server.
TEST(MessageBox, ItsTextCanBeSelectedAndCopied)
{
    const QString text = QStringLiteral("Please tell the person who looks after the server:\n- REVOKE CREATE ON SCHEMA "
                                        "inventory FROM PUBLIC;");
    Qt::TextInteractionFlags flags;
    QString copied;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        flags = box->textInteractionFlags();
        // The clerk drags over the words and copies them.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != text)
                continue;
            label->setSelection(0, int(text.size()));
            QApplication::clipboard()->clear();
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
            QApplication::sendEvent(label, &copy);
            copied = QApplication::clipboard()->text();
        }
        box->accept();
    });
    platform::QtPrompter real;
    real.box(text, QStringLiteral("Dalvo Vuzerevoze"), platform::BoxIcon::Critical, platform::BoxButtons::Ok);
    EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(copied.contains(text)) << qPrintable(copied);
}
