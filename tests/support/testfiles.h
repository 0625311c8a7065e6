// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// Files and folders for the tests: writing and reading a whole file, the example history,
// a history loaded from given bytes, a working folder of a test's own, and a fixture made
// afresh for each test function.

#include "historyload.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace pikodane::test {

// Writes `contents` to the file at `path`, replacing it, and makes the folders on the way.
[[nodiscard]] bool writeFile(const QString &path, QByteArrayView contents);

// The whole contents of the file at `path`; empty when it cannot be read.
[[nodiscard]] QByteArray readFile(const QString &path);

// The real history shipped as the program's example data, and its contents.
[[nodiscard]] QString exampleHistoryPath();
[[nodiscard]] QByteArray exampleHistory();

// Writes `bytes` to a history file in a temporary folder of its own and loads it from
// there with loadHistoryFile, as the program loads its history.
[[nodiscard]] std::optional<HistoryError> loadHistoryBytes(QByteArrayView bytes,
                                                           HistoryTable &table);

// Makes a fresh temporary folder the working folder while it lives, so that nothing a test
// does can reach a real history or log, and goes back to the old one after.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    // The working folder is a new folder named `name`, in the system's own bytes (which
    // need not be valid in its encoding), inside a fresh temporary one.
    explicit TemporaryWorkingDirectory(const QByteArray &name);
    ~TemporaryWorkingDirectory();
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory &) = delete;
    TemporaryWorkingDirectory &operator=(const TemporaryWorkingDirectory &) = delete;

    [[nodiscard]] bool isValid() const { return m_entered; }

private:
    QString m_previous;
    QTemporaryDir m_parent;
    QByteArray m_name; // empty: the working folder is m_parent itself
    bool m_entered = false;
};

// A fixture that each test function of a class gets afresh, so that nothing one of them
// leaves behind reaches the next: the class's init() makes it, QVERIFYing make(), and its
// cleanup() removes it.
template<typename Fixture> class FreshFixture
{
public:
    // A new fixture in place of any before; whether it is valid.
    [[nodiscard]] bool make()
    {
        m_fixture.emplace();
        return m_fixture->isValid();
    }
    void remove() { m_fixture.reset(); }

    [[nodiscard]] Fixture *operator->() { return &*m_fixture; }
    [[nodiscard]] const Fixture *operator->() const { return &*m_fixture; }

private:
    std::optional<Fixture> m_fixture;
};

} // namespace pikodane::test
