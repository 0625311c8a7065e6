// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appsetup.h"
#include "frmmain.h"
#include "processsettings.h"
#include "workingfolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything is written: a write past the file size limit (a save, or Qt's own
    // warnings sent to a file) fails with an error instead of ending the program.
    pikodane::ignoreFileSizeLimitSignal();
    // Messages name the files by their full paths, also once the folder has gone.
    pikodane::rememberWorkingFolder();
    // Lives until main returns; cppcheck does not see that it is used through Qt's statics.
    // cppcheck-suppress unreadVariable
    const auto app = pikodane::openApplication(argc > 0 ? argv[0] : nullptr);
    pikodane::setupApplication();

    frmmain window;
    window.show();
    return QApplication::exec();
}
