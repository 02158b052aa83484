// A program without a screen (a QCoreApplication, as a bench's worker is) that is told things
// through the desk's boxes, as a late answer on a save is told: prints what each box answered.
#include "platform/Prompter.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using namespace platform;
    const BoxAnswer told = msgBox("The earlier save went through: it is saved.", BoxIcon::Information);
    const BoxAnswer asked = msgBox("Are you sure to close this program?", BoxIcon::Information, BoxButtons::YesNo, "MESSAGE!");
    const bool typed = inputBox("Enter reason for revoking.", "RevokeCash").has_value();
    std::printf("%s %s %s\n", told == BoxAnswer::Ok ? "Ok" : "other", asked == BoxAnswer::No ? "No" : "other",
                typed ? "typed" : "none");
    return 0;
}
