// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appsetup.h"
#include "frmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Lives until main returns; cppcheck does not see that it is used through Qt's statics.
    // cppcheck-suppress unreadVariable
    const auto app = pikodane::openApplication(argc, argv);
    pikodane::setupApplication();

    frmmain window;
    window.show();
    return QApplication::exec();
}
