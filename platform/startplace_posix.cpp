// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "startplace.h"

namespace pikodane {

// A desktop menu starts the program in the home folder; a terminal in its own folder.
StartPlace startPlace()
{
    return StartPlace{StartSystem::Linux, QString(), false};
}

} // namespace pikodane
