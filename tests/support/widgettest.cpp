// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "widgettest.h"

#include "appsetup.h"
#include "processsettings.h"

#include <QApplication>
#include <QTest>

namespace pikodane::test {

int runWidgetTests(int argc, char **argv, const std::function<std::unique_ptr<QObject>()> &makeTest)
{
    ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    setupApplication();
    const std::unique_ptr<QObject> test = makeTest();
    return QTest::qExec(test.get(), argc, argv);
}

} // namespace pikodane::test
