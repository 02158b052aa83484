// The desk's executable: hands over to the start routine.
#include "app/StartRoutine.h"
#include "app/Globals.h"
#include "mainwindow/frmPharma.h"
#include "platform/AltLetter.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/EnterKey.h"
#include "platform/KeysTypedAhead.h"
#include "platform/InputMethodGuard.h"
#include "platform/MemoryReuse.h"
#include "platform/Prompter.h"
#include "platform/Speaker.h"
#include "platform/Twips.h"

int main(int argc, char** argv)
{
    if (platform::voiceAsked(argc, argv))
        return platform::runVoice(argc, argv);
    platform::keepFreedMemoryForReuse();
    platform::Application app(argc, argv);
    QApplication::setApplicationName("Dalvo Module");
    QApplication::setApplicationVersion(DALVO_VERSION);
    platform::useDesignFont();
    platform::keepEnterToOneThing();
    platform::keepAltLettersFromTyping();
    platform::keepKeysTypedAhead();
    platform::keepInputMethodsOutOfClosedBoxes();
    frmPharma::registerAsMainWindow();
    try {
        mdlMain::Main();
    } catch (const platform::AppError& e) {
        // Nothing above the start routine handles its error: the program stops with it.
        platform::msgBox("Run-time error '" + QString::number(e.number()) + "':\n\n" + e.description(),
                         platform::BoxIcon::Critical, platform::BoxButtons::Ok, platform::kProgramTitle);
        return 1;
    }
    // Start-up failed: no window is left open, so the program ends.
    if (!mdlMain::MainWindow)
        return 0;
    return app.exec();
}
