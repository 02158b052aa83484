// Keys typed ahead of the desk: a button's Alt-letter, a box that tells something, a window a key
// opened and a completion list, each as a quick clerk types, on an X screen of the test's own
// where the X server addresses each key as it is typed.
#include "platform/KeysTypedAhead.h"
#include "platform/Prompter.h"
#include "support/XServer.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Waits in an event loop of its own, as the desk's runs: QTest's waits sleep between their looks.
bool waitUntil(const std::function<bool()>& holds, int ms)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (holds())
            loop.quit();
    });
    look.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return holds();
}

bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A button's Alt-letter clicks it before the next key is read: Qt's own click comes a tenth of a
// second later, and a key typed meanwhile would find the window as it was before the press.
TEST(KeysTypedAhead, AButtonsAltLetterClicksItAtOnce)
{
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* save = new QPushButton("&Save", &w);
    auto* layout = new QVBoxLayout(&w);
    layout->addWidget(box);
    layout->addWidget(save);
    int clicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(showActive(w));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1) << "clicked by the time the key is handled";
    QTest::qWait(300);
    EXPECT_EQ(clicks, 1) << "and once";
    save->setEnabled(false);
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(150);
    EXPECT_EQ(clicks, 1) << "a greyed button is not clicked";
}

// The keys a box drops, by the X server's clock: those typed before it came, and those typed on
// within half a second of its coming when a key was typed just before it (nobody reads so fast).
TEST(KeysTypedAhead, ABoxDropsTheKeysOfTheBurstItCameIn)
{
    struct Case {
        const char* what;
        std::optional<quint32> lastTyped;
        quint32 cameAt;
        quint32 typedAt;
        bool dropped;
    };
    const quint32 wrap = 0xffffff00u; // the clock wraps between the key before and the box
    const Case cases[] = {
        {"typed before it came", 990, 1000, 995, true},
        {"typed on in the burst it came in", 990, 1000, 1030, true},
        {"the burst's last moment", 990, 1000, 1499, true},
        {"the next key after the burst", 990, 1000, 1500, false},
        {"a key after a pause: no burst", 400, 1000, 1030, false},
        {"no key typed before it", std::nullopt, 1000, 1030, false},
        {"no key typed before it, one typed before it came", std::nullopt, 1000, 999, true},
        {"in the burst across the clock's wrap", wrap - 10, wrap + 200, wrap + 400, true},
        {"after the burst across the clock's wrap", wrap - 10, wrap + 200, wrap + 700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::UnseenKeys unseen;
        EXPECT_FALSE(unseen.drops(c.typedAt)) << "no box, no key dropped";
        unseen.boxCame(c.cameAt, c.lastTyped);
        EXPECT_EQ(unseen.drops(c.typedAt), c.dropped);
        unseen.boxGone();
        EXPECT_FALSE(unseen.drops(c.typedAt)) << "the box gone, its rule with it";
    }
}

TEST(KeysTypedAhead, OnAnXScreen)
{
    testsupport::expectPassOnAnXScreen({"KeysTypedAhead.ABoxTakesNoKeyTypedBeforeItCame",
                                        "KeysTypedAhead.KeysTypedBetweenTwoWindowsReachTheSecond",
                                        "KeysTypedAhead.AWindowOpenedByAKeyTakesTheKeysAfterIt",
                                        "KeysTypedAhead.KeysTypedIntoACompletionListAppearAsTyped"});
}

// Enter in the box waits on the server (the event loop blocked, as a statement that does not
// answer holds it), then tells the outage in a box. Keys typed before the box came, at once with
// the Enter or while the desk waited, are dropped with it: the box stays on the screen until a key
// typed after it closes it, and nothing is made of the keys typed ahead.
TEST(KeysTypedAhead, ABoxTakesNoKeyTypedBeforeItCame)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    enum class Typed { AtOnce, DuringTheWait, JustAfterItCame };
    for (const Typed typed : {Typed::AtOnce, Typed::DuringTheWait, Typed::JustAfterItCame}) {
        const bool duringTheWait = typed == Typed::DuringTheWait;
        SCOPED_TRACE(typed == Typed::AtOnce          ? "typed at once with the Enter"
                         : typed == Typed::DuringTheWait ? "typed while the desk waits"
                                                         : "typed on just after it came, in the same burst");
        QWidget w;
        auto* box = new QLineEdit(&w);
        auto* after = new QLineEdit(&w);
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(box);
        layout->addWidget(after);
        platform::QtPrompter real;
        bool told = false;
        QObject::connect(box, &QLineEdit::returnPressed, [&] {
            if (typed == Typed::JustAfterItCame) // once the box is up, the hand, unaware, types on
                QTimer::singleShot(0, [] { testsupport::typeAheadOnThisScreen("456\n"); });
            else
                QThread::msleep(800);
            real.box("The database server cannot be reached. Please try again in a moment.", "Dalvo Vuzerevoze",
                     platform::BoxIcon::Exclamation, platform::BoxButtons::Ok);
            told = true;
            after->setFocus();
        });
        ASSERT_TRUE(showActive(w));
        box->setFocus();
        std::unique_ptr<std::thread> hand;
        if (duringTheWait) {
            testsupport::typeAheadOnThisScreen("123\n");
            // Another hand types on while the desk waits; nothing of Qt's is touched from there.
            hand = std::make_unique<std::thread>([] {
                QThread::msleep(300);
                testsupport::typeAheadOnThisScreen("456\n");
            });
        } else if (typed == Typed::AtOnce) {
            testsupport::typeAheadOnThisScreen("123\n456\n");
        } else {
            testsupport::typeAheadOnThisScreen("123\n");
        }
        // The box's own loop runs under the Enter: what the clerk does while it is up runs from there.
        bool stood = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return;
            look.stop();
            QTimer::singleShot(1500, [&] {
                stood = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && !told;
                testsupport::typeAheadOnThisScreen("\n");
            });
        });
        look.start(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return told; }, 15000)) << "a key typed after the box came answers it";
        if (hand)
            hand->join();
        EXPECT_TRUE(stood) << "the box stands until answered";
        QTest::qWait(300);
        EXPECT_EQ(box->text().toStdString(), "123");
        EXPECT_EQ(after->text().toStdString(), "") << "nothing is made of the keys typed ahead of the box";
        if (auto* left = QApplication::activeModalWidget())
            left->close();
    }
}

// Enter opens a window of its own, which takes the keyboard once it is on the screen: the keys
// typed at once after the Enter go to it, none to the window before it.
TEST(KeysTypedAhead, AWindowOpenedByAKeyTakesTheKeysAfterIt)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        QWidget first;
        auto* opener = new QLineEdit(&first);
        (new QVBoxLayout(&first))->addWidget(opener);
        QWidget second;
        auto* location = new QLineEdit(&second);
        auto* code = new QLineEdit(&second);
        auto* layout = new QVBoxLayout(&second);
        layout->addWidget(location);
        layout->addWidget(code);
        second.move(200, 200);
        QString codeAtEnter;
        QObject::connect(code, &QLineEdit::returnPressed, [&] { codeAtEnter = code->text(); });
        QObject::connect(opener, &QLineEdit::returnPressed, [&] {
            second.show();
            second.activateWindow();
            location->setFocus();
        });
        ASSERT_TRUE(showActive(first));
        opener->setFocus();
        testsupport::typeStepsOnThisScreen({"\n\t100101\n"});
        EXPECT_EQ(opener->text().toStdString(), "");
        EXPECT_EQ(location->text().toStdString(), "");
        EXPECT_EQ(code->text().toStdString(), "100101");
        EXPECT_EQ(codeAtEnter.toStdString(), "100101");
    }
}

// Enter closes the first window; the next comes a moment later. The keyboard is nobody's in
// between (a window manager takes it meanwhile): the keys typed then reach the second window.
TEST(KeysTypedAhead, KeysTypedBetweenTwoWindowsReachTheSecond)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    QWidget first;
    auto* opener = new QLineEdit(&first);
    (new QVBoxLayout(&first))->addWidget(opener);
    QWidget second;
    auto* code = new QLineEdit(&second);
    (new QVBoxLayout(&second))->addWidget(code);
    second.move(200, 200);
    QObject::connect(opener, &QLineEdit::returnPressed, [&] {
        first.hide();
        QTimer::singleShot(400, [&] {
            second.show();
            second.activateWindow();
            code->setFocus();
        });
    });
    ASSERT_TRUE(showActive(first));
    opener->setFocus();
    bool gone = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (first.isVisible())
            return;
        look.stop();
        QTimer::singleShot(100, [&] { // the first gone, the second not come yet
            testsupport::typeAheadOnThisScreen("100101");
            gone = true;
        });
    });
    look.start(1);
    testsupport::typeAheadOnThisScreen("\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return code->text() == "100101"; }, 5000)) << code->text().toStdString();
    EXPECT_FALSE(second.isHidden());
}

// A box whose completion list is up takes every key as it is typed: none waits on the list.
TEST(KeysTypedAhead, KeysTypedIntoACompletionListAppearAsTyped)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    QWidget w;
    auto* name = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(name);
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QString("report%1").arg(i) << QString("reportabcdefghijklmnopqrstuvwxyz%1").arg(i);
    auto* completer = new QCompleter(names, name);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    name->setCompleter(completer);
    ASSERT_TRUE(showActive(w));
    name->setFocus();
    testsupport::typeAheadOnThisScreen("r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 3000)) << "the list is up";
    QElapsedTimer took;
    took.start();
    testsupport::typeAheadOnThisScreen("eportabcdefghijklmnopqrstu");
    EXPECT_TRUE(waitUntil([&] { return name->text() == "reportabcdefghijklmnopqrstu"; }, 10000))
        << name->text().toStdString();
    EXPECT_LT(took.elapsed(), 1500) << "26 keys appear as typed";
}

} // namespace
