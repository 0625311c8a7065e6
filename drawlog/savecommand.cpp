// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "savecommand.h"

#include "appendfile.h"
#include "logline.h"
#include "savemessages.h"

namespace pikodane {

QString logFilePath()
{
    // Relative, so that the system resolves it against the working folder whatever bytes
    // the folder's name is made of; only messages show it in full.
    return QStringLiteral("seve.txt");
}

std::optional<QString> saveCommand(const std::array<QString, 6> &boxes, const QString &note,
                                   const QDateTime &now, const QString &logPath,
                                   const std::function<bool(char32_t)> &canShow)
{
    if (boxes[0].isEmpty())
        return nothingDrawnMessage();

    // Each text is encoded once; the message names the box that holds the character.
    const LogLineBytes line = encodeLogLine(boxes, note, now);
    if (line.unsavable)
        return unsavableMessage(line.unsavable->field, line.unsavable->character,
                                !canShow || canShow(line.unsavable->character.code));
    if (line.converterMissing)
        return converterMissingMessage();

    if (const auto failure = appendToFile(logPath, line.bytes))
        return appendFailureMessage(*failure, logPath);
    return std::nullopt;
}

} // namespace pikodane
