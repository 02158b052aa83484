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
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// What a box does with each key, by the X server's clock, the keys read as they come and `now`
// the server's time when the desk last looked: '-' dropped, 'G' given to the box, 'W' waiting to
// know whether a key follows it (the judging stops there).
std::string fates(quint32 cameAt, const std::vector<quint32>& typed, quint32 now)
{
    platform::UnseenKeys box;
    box.boxCame(cameAt);
    std::string out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const std::optional<quint32> next = i + 1 < typed.size() ? std::optional(typed[i + 1]) : std::nullopt;
        switch (box.judge(typed[i], next, now)) {
        case platform::UnseenKeys::Verdict::Drop: out += '-'; break;
        case platform::UnseenKeys::Verdict::Give: out += 'G'; break;
        case platform::UnseenKeys::Verdict::Wait: return out + 'W';
        }
    }
    return out;
}

// Keys every `step` ms from `from`.
std::vector<quint32> paced(quint32 from, int count, quint32 step, std::vector<quint32> then = {})
{
    std::vector<quint32> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(from + quint32(i) * step);
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
}

// A box is answered only by a key typed on its own once it could be seen: keys that follow each
// other without a pause are one run, and no key of a run answers it, whether the run began before
// the box came or after; the first key typed alone after it answers it.
TEST(KeysTypedAhead, ABoxIsAnsweredOnlyByAKeyTypedOnItsOwn)
{
    const quint32 came = 10000;
    const quint32 wrap = 0xffffff00u;
    const struct {
        const char* what;
        quint32 cameAt;
        std::vector<quint32> typed;
        quint32 now;
        std::string fates;
    } cases[] = {
        {"typed from paper at 250 ms a key, through the box and long after it", came, paced(came - 1000, 20, 250),
         came + 10000, std::string(20, '-')},
        {"... and a key typed alone once the typing stopped", came, paced(came - 1000, 20, 250, {came + 5000}),
         came + 10000, std::string(20, '-') + "G"},
        {"a scan a second after the box came, then Enter alone", came,
         paced(came + 1000, 7, 2, {came + 3000}), came + 4000, "-------G"},
        {"a scan at 30 ms a key two seconds after", came, paced(came + 2000, 7, 30), came + 4000, "-------"},
        {"Esc 2 Enter Esc 4 Enter at 250 ms a key, the box coming after the Esc", came,
         paced(came - 50, 6, 250), came + 5000, "------"},
        {"an answer 0.6 s after the box came", came, {came + 600}, came + 1200, "G"},
        {"an answer 2 s after", came, {came + 2000}, came + 2600, "G"},
        {"an answer 0.3 s after: too soon to have read it", came, {came + 300}, came + 1000, "-"},
        {"a key typed before the box came", came, {came - 10}, came + 1000, "-"},
        {"an answer not yet known to stand alone", came, {came + 600}, came + 800, "W"},
        {"an answer followed at once by typing", came, {came + 1000, came + 1300, came + 1500}, came + 3000, "---"},
        {"two quick presses, then one alone", came, {came + 1000, came + 1200, came + 2000}, came + 3000, "--G"},
        {"across the clock's wrap: a scan, then Enter alone", wrap - 100, paced(wrap + 900, 7, 1, {wrap + 3000}),
         wrap + 4000, "-------G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fates(c.cameAt, c.typed, c.now), c.fates);
    }
    platform::UnseenKeys gone;
    gone.boxCame(came);
    EXPECT_EQ(gone.aloneIn(came + 600, came + 800), platform::UnseenKeys::kPause - 200);
    gone.boxGone();
    EXPECT_EQ(gone.judge(came + 10, came + 20, came + 30), platform::UnseenKeys::Verdict::Give)
        << "the box gone, its rule with it";
}

TEST(KeysTypedAhead, OnAnXScreen)
{
    testsupport::expectPassOnAnXScreen({"KeysTypedAhead.ABoxTakesNoKeyTypedBeforeItCame",
                                        "KeysTypedAhead.KeysTypedBetweenTwoWindowsReachTheSecond",
                                        "KeysTypedAhead.AWindowOpenedByAKeyTakesTheKeysAfterIt",
                                        "KeysTypedAhead.KeysTypedIntoACompletionListAppearAsTyped"});
}

// Enter in the box tells something in a box (an outage: at once, or after the event loop was held
// as a statement that does not answer holds it). Keys typed before it came, and keys typed on in
// the same run after it came or in a run begun later (a scan), are dropped: the box stays on the
// screen until a key typed alone after it closes it, and nothing is made of the keys dropped.
TEST(KeysTypedAhead, ABoxTakesNoKeyTypedBeforeItCame)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    enum class Typed { AtOnce, DuringTheWait, JustAfterItCame, PacedThroughIt, AScanASecondAfter };
    for (const Typed typed :
         {Typed::AtOnce, Typed::DuringTheWait, Typed::JustAfterItCame, Typed::PacedThroughIt, Typed::AScanASecondAfter}) {
        SCOPED_TRACE(typed == Typed::AtOnce              ? "typed at once with the Enter"
                         : typed == Typed::DuringTheWait   ? "typed while the desk waits"
                         : typed == Typed::JustAfterItCame ? "typed on just after it came, in the same burst"
                         : typed == Typed::PacedThroughIt  ? "typed from paper at 250 ms a key, through the box"
                                                           : "a scan a second after it came");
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
            else if (typed == Typed::DuringTheWait)
                QThread::msleep(800);
            real.box("The database server cannot be reached. Please try again in a moment.", "Dalvo Vuzerevoze",
                     platform::BoxIcon::Exclamation, platform::BoxButtons::Ok);
            told = true;
            after->setFocus();
        });
        ASSERT_TRUE(showActive(w));
        box->setFocus();
        // Another hand types on while the desk works; nothing of Qt's is touched from there.
        std::unique_ptr<std::thread> hand;
        if (typed == Typed::DuringTheWait) {
            testsupport::typeAheadOnThisScreen("123\n");
            hand = std::make_unique<std::thread>([] {
                QThread::msleep(300);
                testsupport::typeAheadOnThisScreen("456\n");
            });
        } else if (typed == Typed::AtOnce) {
            testsupport::typeAheadOnThisScreen("123\n456\n");
        } else if (typed == Typed::PacedThroughIt) {
            hand = std::make_unique<std::thread>([] {
                for (const QChar c : QString("123\n456\n78\n")) {
                    testsupport::typeAheadOnThisScreen(QString(c));
                    QThread::msleep(250);
                }
            });
        } else {
            testsupport::typeAheadOnThisScreen("123\n");
        }
        // The box's own loop runs under the Enter: what the clerk does while it is up runs from there.
        // A key typed alone once the typing has stopped answers it.
        const int answeredAfter = typed == Typed::PacedThroughIt ? 3000 : typed == Typed::AScanASecondAfter ? 2500 : 1500;
        bool stood = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return;
            look.stop();
            if (typed == Typed::AScanASecondAfter)
                QTimer::singleShot(1000, [] { testsupport::typeAheadOnThisScreen("100102\n"); });
            QTimer::singleShot(answeredAfter, [&] {
                stood = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && !told;
                testsupport::typeAheadOnThisScreen("\n");
            });
        });
        look.start(50);
        EXPECT_TRUE(QTest::qWaitFor([&] { return told; }, 15000)) << "a key typed alone after the box came answers it";
        if (hand)
            hand->join();
        EXPECT_TRUE(stood) << "the box stands until answered";
        QTest::qWait(300);
        EXPECT_EQ(box->text().toStdString(), "123");
        EXPECT_EQ(after->text().toStdString(), "") << "nothing is made of the keys the box dropped";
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return code->text() == "100101"; }, 30000)) << code->text().toStdString();
    EXPECT_FALSE(second.isHidden());
}

// A box whose completion list is up takes every key as it is typed: none waits on the list. The
// keys are judged against the same keys typed into a box without a list in this run: the list's
// own work on each makes them take up to ten times as long on a busy machine, never twenty; a key
// held for the keyboard waits a second and a half, and with the list up each key would.
TEST(KeysTypedAhead, KeysTypedIntoACompletionListAppearAsTyped)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    QWidget w;
    auto* name = new QLineEdit(&w);
    auto* plain = new QLineEdit(&w);
    auto* layout = new QVBoxLayout(&w);
    layout->addWidget(name);
    layout->addWidget(plain);
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QString("report%1").arg(i) << QString("reportabcdefghijklmnopqrstuvwxyz%1").arg(i);
    auto* completer = new QCompleter(names, name);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    name->setCompleter(completer);
    ASSERT_TRUE(showActive(w));
    const QString typed = "reportabcdefghijklmnopqrstu";
    // The time the 26 keys after the first take to appear in the box.
    const auto keysAppear = [&](QLineEdit& box) {
        QElapsedTimer took;
        took.start();
        testsupport::typeAheadOnThisScreen(typed.mid(1));
        EXPECT_TRUE(waitUntil([&] { return box.text() == typed; }, 30000)) << box.text().toStdString();
        return took.elapsed();
    };
    plain->setFocus();
    testsupport::typeAheadOnThisScreen(typed.left(1));
    ASSERT_TRUE(waitUntil([&] { return plain->text() == typed.left(1); }, 30000));
    const qint64 withoutList = keysAppear(*plain);

    name->setFocus();
    testsupport::typeAheadOnThisScreen(typed.left(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 30000)) << "the list is up";
    const qint64 withList = keysAppear(*name);
    EXPECT_LT(withList, 20 * withoutList)
        << "26 keys appear as typed: " << withList << " ms with the list, " << withoutList << " ms without";
}

} // namespace
