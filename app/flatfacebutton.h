// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPushButton>

namespace pikodane {

// A push button that paints its own background: a flat face in its palette's Button
// colour inside a dark outline and a raised frame; while it has the focus the outline is
// doubled and a dotted mark surrounds the caption, and while it is pressed the frame is
// sunken and the caption moves down and right. It looks the same under every style, which would
// otherwise shade the face (Fusion draws a gradient) or ignore its colour (native styles).
class FlatFaceButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit FlatFaceButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pikodane
