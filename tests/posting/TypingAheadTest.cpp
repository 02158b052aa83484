// Keys typed ahead, as a quick clerk or a barcode reader types them, on an X screen: the X
// server holds every key before the desk reads the first, and each must reach the box the keys
// before it led to.
#include "Driving.h"
#include "OutPatientFixture.h"
#include "posting/frmEntryOP.h"
#include "support/XServer.h"
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

namespace {
using posting_test::OutPatientPosting;

constexpr int kCode = 1, kQuantity = 4;

bool onAnXScreen() { return QGuiApplication::platformName() == "xcb"; }

// Types the steps, each after the one before with `pause` between them (0: all at once), and
// waits until the desk has read them all. A modal window still open a while after is closed, so
// that a key lost there fails the test rather than hangs it.
void typeSteps(const QStringList& steps, int pause)
{
    bool done = false;
    int next = 0;
    std::function<void()> step = [&] {
        testsupport::typeAheadOnThisScreen(pause == 0 ? steps.join(QString()) : steps[next]);
        if (pause == 0 || ++next == steps.size())
            done = true;
        else
            QTimer::singleShot(pause, step);
    };
    QTimer::singleShot(0, step);
    QTimer watchdog;
    watchdog.setInterval(4000);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!done)
            return;
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "left open: " << modal->metaObject()->className();
            modal->reject();
        }
    });
    watchdog.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    QTest::qWait(1500);
}

class TypingAhead : public OutPatientPosting {};

TEST_F(TypingAhead, RunsOnAnXScreen)
{
    testsupport::expectPassOnAnXScreen({"TypingAhead.OutPatientProbe"});
}

struct KeySpy : QObject {
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::FocusIn || e->type() == QEvent::Show || e->type() == QEvent::Hide)
            if (o->isWidgetType())
                qDebug() << e->type() << o->metaObject()->className() << o->objectName()
                         << (e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->text() : QString());
        return false;
    }
};

TEST_F(TypingAhead, OutPatientProbe)
{
    KeySpy spy;
    qApp->installEventFilter(&spy);
    if (!onAnXScreen())
        GTEST_SKIP() << "runs on an X screen";
    for (int pause : {1500, 0}) {
        SCOPED_TRACE(pause);
        frmEntryOP w;
        ASSERT_TRUE(drive::showActive(w));
        w.txtHospNum->setFocus();
        typeSteps({"454B\n", "\n", "\n", "100101\n", "\n", "3\n"}, pause);
        auto* flex = w.grid->flexMSEntry;
        EXPECT_EQ(flex->TextMatrix(1, kCode).toStdString(), "100101");
        EXPECT_EQ(flex->TextMatrix(1, kQuantity).toStdString(), "3");
        qDebug() << "focus" << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none")
                 << "editor" << w.grid->txtEntry->text() << flex->Row() << flex->Col() << prompts->texts();
    }
}

} // namespace
