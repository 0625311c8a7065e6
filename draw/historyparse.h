// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

// The parse that loadHistoryFile runs on the bytes it has read, on its own, for the fuzz
// target and the benchmark, which feed it bytes from memory. The program reads a history
// only through loadHistoryFile.

#include "historyload.h"

#include <QByteArrayView>

namespace pikodane {

// Parses `bytes`, the first bytes of a history file (at most maxHistoryBytes + 1 of them:
// one byte more than the limit says the file is too large), into `table` as
// loadHistoryFile describes.
[[nodiscard]] std::optional<HistoryError> parseHistory(QByteArrayView bytes, HistoryTable &table);

} // namespace pikodane
