// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace pikodane {

// The six number boxes of the main window, as the draw sees them. The boxes are the
// only store of the current draw: the draw writes each number into its box and reads
// the earlier boxes back from there.
class NumberBoxes
{
public:
    static constexpr int count = 6;

    virtual ~NumberBoxes() = default;
    [[nodiscard]] virtual QString number(int index) const = 0;
    virtual void setNumber(int index, const QString &text) = 0;

protected:
    NumberBoxes() = default;
    NumberBoxes(const NumberBoxes &) = default;
    NumberBoxes &operator=(const NumberBoxes &) = default;
};

} // namespace pikodane
