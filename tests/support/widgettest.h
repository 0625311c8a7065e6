// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The one main() of the widget tests, so that each of them runs in an application set up
// as the program sets up its own.

#include <QObject>

#include <functional>
#include <memory>

namespace pikodane::test {

// As the program starts: a write past the file size limit fails instead of ending the
// process, the QApplication is made and then set up (setupApplication). Then runs the
// tests of the object that `makeTest` makes, with the command line's Qt Test options.
int runWidgetTests(int argc, char **argv,
                   const std::function<std::unique_ptr<QObject>()> &makeTest);

} // namespace pikodane::test

// The main() of a widget test whose tests are the slots of `TestClass`.
#define PIKODANE_WIDGET_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return pikodane::test::runWidgetTests(argc, argv,                                          \
                                              [] { return std::make_unique<TestClass>(); });       \
    }
