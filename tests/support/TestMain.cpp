// Shared test main: the desk's application on the offscreen platform, fixed regional settings.
#include "platform/AltLetter.h"
#include "platform/Application.h"
#include "platform/EnterKey.h"
#include "platform/KeysTypedAhead.h"
#include "platform/InputMethodGuard.h"
#include "platform/Speaker.h"
#include "platform/Twips.h"
#include "shared/Numbers.h"
#include "support/ScriptedPrompter.h"
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets a runtime folder of its own, so the single-copy lock of one
    // test (or of a desk running on this machine) never refuses another test's start.
    char runtimeDir[] = "/tmp/dalvo-test-XXXXXX";
    if (mkdtemp(runtimeDir)) {
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
        // The user's settings too (the marks of saves every server save keeps): a test outside
        // a desk fixture never writes into the real user's.
        qputenv("XDG_CONFIG_HOME", QByteArray(runtimeDir) + "/config");
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    platform::Application app(argc, argv);
    QApplication::setApplicationName("Dalvo Module test");
    platform::useDesignFont();
    platform::keepEnterToOneThing();
    platform::keepAltLettersFromTyping();
    platform::keepKeysTypedAhead();
    platform::keepInputMethodsOutOfClosedBoxes();
    numbers::setRegional(QLocale(QLocale::English, QLocale::UnitedStates));
    // The assistants show their balloons without a speech engine: no test needs one.
    platform::setSpeakerMaker([]() -> std::unique_ptr<platform::Speaker> { return nullptr; });
    testsupport::checkModalWindowsOutsideTransactions();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
    return result;
}
