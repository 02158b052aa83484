// The desk's executable: hands over to the start routine.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dalvo Module");
    QLabel l("Dalvo Vuzerevoze");
    l.show();
    return app.exec();
}
