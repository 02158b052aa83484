// A dialog answered through a box over it (the shift changed, "Are you sure …" answered Yes)
// closes: the keyboard is back on the window beneath at once, so the clerk's next keys land there.
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "support/XServer.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(KeyboardGivenBack, OnAnXScreen)
{
    testsupport::expectPassOnAnXScreen({"KeyboardGivenBack.AfterADialogTheBoxOverItAnsweredTheKeysReachTheWindowBeneath"});
}

TEST(KeyboardGivenBack, AfterADialogTheBoxOverItAnsweredTheKeysReachTheWindowBeneath)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    QWidget w;
    auto* next = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(next);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    next->setFocus();

    // A dialog of its own, as the shift window is: its OK asks first, and closes it on Yes.
    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    (new QVBoxLayout(&dialog))->addWidget(ok);
    platform::QtPrompter real;
    QObject::connect(ok, &QPushButton::clicked, [&] {
        if (real.box("Are you sure to change the shift?", "Dalvo Vuzerevoze", platform::BoxIcon::Question,
                     platform::BoxButtons::YesNo)
            == platform::BoxAnswer::Yes)
            dialog.done(QDialog::Accepted);
    });
    bool clicked = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* up = QApplication::activeModalWidget();
        if (up == &dialog && dialog.isVisible() && !clicked) {
            clicked = true;
            QTimer::singleShot(300, ok, &QPushButton::click);
        } else if (qobject_cast<QMessageBox*>(up) && up->isVisible()) {
            look.stop();
            // Seen and answered: Enter takes Yes.
            QTimer::singleShot(700, [] { testsupport::typeAheadOnThisScreen("\n"); });
        }
    });
    look.start(100);
    QTimer::singleShot(15000, [] {
        while (QWidget* up = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "left open: " << up->windowTitle().toStdString();
            up->hide();
        }
    });
    ASSERT_EQ(platform::showModal(dialog), QDialog::Accepted);
    look.stop();

    // The clerk types on a moment later, the dialog gone.
    QTest::qWait(300);
    testsupport::typeAheadOnThisScreen("26001201");
    EXPECT_TRUE(QTest::qWaitFor([&] { return next->text() == "26001201"; }, 30000))
        << "the keys went elsewhere: '" << next->text().toStdString() << "'";
    EXPECT_TRUE(w.isActiveWindow());
}

} // namespace
