// A read-only or greyed box of the cash windows takes no character an input method or a dead
// key commits: it keeps showing what it holds.
#include "CashFixture.h"
#include "cash/frmCashEntry.h"
#include "cash/frmProcessCashEntry.h"
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace {
using cash_test::CashAssessment;

// Every read-only or greyed line edit of the window, given the focus where it takes it, gets a
// commit of "¹é" the way an input method hands it (to whatever holds the focus): its text stays.
// An input method is also told that the box takes none. Returns how many boxes were tried.
int commitIntoEveryClosedBox(QWidget& window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    int tried = 0;
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!box->isReadOnly() && box->isEnabled())
            continue;
        SCOPED_TRACE(box->objectName().toStdString());
        ++tried;
        // The focus first: leaving a box may set another's text, as the window's rules say.
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        if (box->text().isEmpty())
            box->setText(" 004821");
        const QString held = box->text();
        QObject* target = box->hasFocus() ? QGuiApplication::focusObject() : box;
        QInputMethodQueryEvent asked(Qt::ImEnabled);
        QCoreApplication::sendEvent(target, &asked);
        EXPECT_FALSE(asked.value(Qt::ImEnabled).toBool());
        QInputMethodEvent composing("^", {});
        QCoreApplication::sendEvent(target, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QString::fromUtf8("¹é"));
        QCoreApplication::sendEvent(target, &committed);
        QApplication::processEvents();
        EXPECT_EQ(box->text().toStdString(), held.toStdString());
    }
    return tried;
}

TEST_F(CashAssessment, AReadOnlyBoxTakesNoCharacterAnInputMethodCommits)
{
    frmCashEntry entry;
    const int tried = commitIntoEveryClosedBox(entry);
    for (const QLineEdit* box : {entry.txtTotal, entry.txtDiscount, entry.txtDoctor})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    EXPECT_GE(tried, 3);

    frmProcessCashEntry receipt;
    EXPECT_TRUE(receipt.txtOR->isReadOnly());
    EXPECT_GE(commitIntoEveryClosedBox(receipt), 1);

    // An open box takes the same commit, as typed.
    entry.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
    entry.txtPatName->clear();
    entry.txtPatName->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(entry.txtPatName->hasFocus());
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("é"));
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &committed);
    EXPECT_FALSE(entry.txtPatName->text().isEmpty());
}

} // namespace
