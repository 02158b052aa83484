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

// A window of two boxes: Enter in the first tells or asks something in a box, and the keyboard
// then goes to the second.
struct TwoBoxes : QWidget {
    QLineEdit* box = new QLineEdit(this);
    QLineEdit* after = new QLineEdit(this);
    TwoBoxes()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(after);
    }
};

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

// What a box does with each key, by the X server's clock, the keys read as they come: '-' dropped,
// 'G' given to the box (or, once it is gone, to the window the answer left). A key typed is 'A' one
// that answers the box (Enter, Esc, a letter of its buttons), 'd' one that answers nothing there (a
// digit).
std::string fates(quint32 cameAt, const std::vector<std::pair<quint32, char>>& typed, bool filledIn = false)
{
    platform::UnseenKeys box;
    box.boxCame(cameAt, filledIn);
    std::string out;
    for (const auto& [at, key] : typed)
        out += box.judge(at, key == 'A') == platform::UnseenKeys::Verdict::Give ? 'G' : '-';
    return out;
}

// The keys of `keys` every `step` ms from `from`, then those of `then`.
std::vector<std::pair<quint32, char>> paced(quint32 from, const std::string& keys, quint32 step,
                                            std::vector<std::pair<quint32, char>> then = {})
{
    std::vector<std::pair<quint32, char>> typed;
    for (size_t i = 0; i < keys.size(); ++i)
        typed.emplace_back(from + quint32(i) * step, keys[i]);
    typed.insert(typed.end(), then.begin(), then.end());
    return typed;
}

// A box is answered only by the clerk once it could be seen: keys that follow each other without a
// pause are one run. A run that began before the box came, or whose first key answers nothing
// there, is dropped whole; a run begun after a pause whose first key answers the box answers it
// with that key, and the rest of the run waits for the box to be gone (a box filled in takes it).
TEST(KeysTypedAhead, ABoxIsAnsweredByTheFirstKeyOfARunBegunOnceItCouldBeSeen)
{
    const quint32 came = 10000;
    const quint32 wrap = 0xffffff00u;
    const struct {
        const char* what;
        quint32 cameAt;
        std::vector<std::pair<quint32, char>> typed;
        std::string fates;
        bool filledIn = false;
    } cases[] = {
        {"typed from paper at 250 ms a key, through the box and long after it, answering keys among them", came,
         paced(came - 1000, "ddddAdAddAddddAdAdAd", 250), std::string(20, '-')},
        {"... and a key typed alone once the typing stopped", came, paced(came - 1000, "ddddAdAddAddddAdAdAd", 250, {{came + 5000, 'A'}}),
         std::string(20, '-') + "G"},
        {"Enter a second after the box came, then the next line at 100 ms a key", came,
         paced(came + 1000, "AddddddAdA", 100), "G---------"},
        {"a scan a second after the box came, then Enter alone", came, paced(came + 1000, "ddddddA", 2, {{came + 3000, 'A'}}),
         "-------G"},
        {"a scan at 30 ms a key two seconds after", came, paced(came + 2000, "dddddddA", 30), "--------"},
        {"Esc 2 Enter Esc 4 Enter at 250 ms a key, the box coming after the Esc", came, paced(came - 50, "AdAAdA", 250),
         "------"},
        {"an answer 0.6 s after the box came", came, {{came + 600, 'A'}}, "G"},
        {"an answer 2 s after", came, {{came + 2000, 'A'}}, "G"},
        {"an answer 0.3 s after: too soon to have read it", came, {{came + 300, 'A'}}, "-"},
        {"... and the run it began, typed on", came, paced(came + 300, "AddA", 200), "----"},
        {"a key typed before the box came", came, {{came - 10, 'A'}}, "-"},
        {"a digit alone a second after", came, {{came + 1000, 'd'}}, "-"},
        {"two quick digits, then an answer alone", came, {{came + 1000, 'd'}, {came + 1200, 'd'}, {came + 2000, 'A'}},
         "--G"},
        // Every key answers a box filled in.
        {"a figure typed into a box filled in, a second after it came", came, paced(came + 1000, "AAAAA", 100),
         "GGGGG", true},
        {"... a run begun before it came, into a box filled in", came, paced(came - 200, "AAAAA", 100), "-----", true},
        {"across the clock's wrap: a scan, then Enter alone, then Enter and a line", wrap - 100,
         paced(wrap + 900, "dddddd", 1, {{wrap + 3000, 'A'}, {wrap + 4000, 'A'}, {wrap + 4100, 'd'}}), "------GG-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fates(c.cameAt, c.typed, c.filledIn), c.fates);
    }
    platform::UnseenKeys gone;
    gone.boxCame(came);
    gone.boxGone();
    EXPECT_EQ(gone.judge(came + 10, false), platform::UnseenKeys::Verdict::Give) << "the box gone, its rule with it";
}

TEST(KeysTypedAhead, OnAnXScreen)
{
    testsupport::expectPassOnAnXScreen({"KeysTypedAhead.ABoxTakesNoKeyTypedBeforeItCame",
                                        "KeysTypedAhead.KeysTypedBetweenTwoWindowsReachTheSecond",
                                        "KeysTypedAhead.AWindowOpenedByAKeyTakesTheKeysAfterIt",
                                        "KeysTypedAhead.KeysTypedIntoACompletionListAppearAsTyped",
                                        "KeysTypedAhead.AQuestionAnsweredOnceSeenLetsTheRunTypedOnLand"});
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
        TwoBoxes w;
        QLineEdit* box = w.box;
        QLineEdit* after = w.after;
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

// Enter in the box asks a question (Yes, No). A second after it came the clerk answers it, by
// Enter, Esc, its letter typed alone or with Alt, and types on at 100 ms a key: the answer is that
// key's, and what follows lands in the box the answer leaves the keyboard in. A run begun with a
// key that answers nothing there is dropped whole, and the question stands.
TEST(KeysTypedAhead, AQuestionAnsweredOnceSeenLetsTheRunTypedOnLand)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    using testsupport::Typist;
    const struct {
        const char* what;
        QString answer;
        const char* answered; // "" while it stands
        const char* landed;
    } roads[] = {
        {"Enter", "\n", "Yes", "456"},
        {"Esc", "\x1b", "No", "456"},
        {"its letter alone", "n", "No", "456"},
        {"its letter with Alt", QString(testsupport::alt('n')), "No", "456"},
        {"a digit, which answers nothing", "7", "", ""},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        TwoBoxes w;
        QLineEdit* box = w.box;
        QLineEdit* after = w.after;
        platform::QtPrompter real;
        std::optional<platform::BoxAnswer> answer;
        QObject::connect(box, &QLineEdit::returnPressed, [&] {
            answer = real.box("Post the lines?", "Dalvo Vuzerevoze", platform::BoxIcon::Question, platform::BoxButtons::YesNo);
            after->setFocus();
        });
        ASSERT_TRUE(showActive(w));
        box->setFocus();
        QElapsedTimer seen;
        const auto readASecond = [&] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return false;
            if (!seen.isValid())
                seen.start();
            return seen.elapsed() >= 1000;
        };
        bool stood = false;
        std::vector<Typist::Step> steps{{0, "\n"}, {0, road.answer, readASecond}};
        for (const Typist::Step& key : Typist::eachKey("456", 100))
            steps.push_back(key);
        // Then Esc alone, once the desk has had the time to read the run.
        steps.push_back({1500, "\x1b", [&] { return (stood = answer == std::nullopt), true; }});
        Typist typist(steps);
        EXPECT_TRUE(QTest::qWaitFor([&] { return typist.done() && !QApplication::activeModalWidget(); }, 30000));
        QTest::qWait(500);
        const char* answered = !answer ? "" : *answer == platform::BoxAnswer::Yes ? "Yes" : "No";
        EXPECT_EQ(stood ? std::string() : std::string(answered), road.answered);
        EXPECT_EQ(after->text().toStdString(), road.landed);
        EXPECT_EQ(box->text().toStdString(), "");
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
