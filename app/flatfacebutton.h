// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPushButton>

namespace pikodane {

// A push button that paints its own background: a flat face in its palette's Button
// colour, with a raised frame, a dark outline and a dotted mark round the caption while
// it has the focus, and a sunken frame with the caption moved down and right while it is
// pressed. It looks the same under every style, which would otherwise shade the face
// (Fusion draws a gradient) or ignore its colour (native styles).
class FlatFaceButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit FlatFaceButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pikodane
