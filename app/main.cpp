#include "app/appsetup.h"
#include "app/frmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pikodane::setupApplication();

    frmmain window;
    window.show();
    return QApplication::exec();
}
