// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "savecommand.h"

#include "appendfile.h"
#include "cp932.h"
#include "logline.h"

#include <QDir>

namespace pikodane {

namespace {

QString codeText(char32_t code)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

// `field` is the name the user sees for the box: 番号1 to 番号6, or 備考.
QString unsavableMessage(const QString &field, const UnsavableCharacter &character)
{
    const QString tail = QStringLiteral("この文字を消してから、もう一度保存してください。");
    switch (character.reason) {
    case UnsavableCharacter::Reason::NotInCodePage:
        return QStringLiteral(
                   "%1の文字「%2」(%3) は Shift_JIS で書けないため、保存できませんでした。"
                   "この文字を消すか書き換えてから、もう一度保存してください。")
            .arg(field, QString::fromUcs4(&character.code, 1), codeText(character.code));
    case UnsavableCharacter::Reason::ControlCharacter: {
        const bool lineBreak = character.code == U'\r' || character.code == U'\n';
        return QStringLiteral("%1に%2 (%3) が含まれているため、保存できませんでした。")
                   .arg(field, lineBreak ? QStringLiteral("改行") : QStringLiteral("制御文字"),
                        codeText(character.code)) +
               tail;
    }
    case UnsavableCharacter::Reason::LoneSurrogate:
        return QStringLiteral("%1に壊れた文字 (%2) が含まれているため、保存できませんでした。")
                   .arg(field, codeText(character.code)) +
               tail;
    }
    return {};
}

QString stepText(AppendStep step)
{
    switch (step) {
    case AppendStep::Open:
        return QStringLiteral("ログファイルを開けないため、保存できませんでした。");
    case AppendStep::Write:
        return QStringLiteral("ログファイルに書き込めないため、保存できませんでした。");
    case AppendStep::Sync:
        return QStringLiteral("ログファイルをディスクに書き込めないため、保存できませんでした。");
    }
    return {};
}

QString problemText(AppendProblem problem)
{
    switch (problem) {
    case AppendProblem::Other:
        return {};
    case AppendProblem::IsFolder:
        return QStringLiteral("同じ名前のフォルダーがあります。");
    case AppendProblem::NotRegularFile:
        return QStringLiteral("通常のファイルではありません。");
    case AppendProblem::FolderMissing:
        return QStringLiteral("保存先のフォルダーがありません。");
    case AppendProblem::AccessDenied:
        return QStringLiteral("書き込む権限がありません。");
    case AppendProblem::ReadOnly:
        return QStringLiteral("読み取り専用の場所です。");
    case AppendProblem::DiskFull:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case AppendProblem::InUse:
        return QStringLiteral("ほかのプログラムが使用中です。");
    }
    return {};
}

QString appendFailureMessage(const AppendFailure &failure, const QString &logPath)
{
    QString message = stepText(failure.step) + problemText(failure.problem);
    message += QStringLiteral("\nファイル：") + QDir::toNativeSeparators(logPath);
    message += QStringLiteral("\n理由：") + failure.systemMessage;
    if (failure.unchanged) {
        message += QStringLiteral(
            "\nログは保存前のままです。原因を取り除いてから、もう一度保存してください。");
    } else {
        message += QStringLiteral("\nログの末尾に書きかけの行が残っているかもしれません"
                                  "（元に戻せませんでした：%1）。")
                       .arg(failure.cutBackMessage);
    }
    return message;
}

} // namespace

QString logFilePath()
{
    return QDir::current().filePath(QStringLiteral("seve.txt"));
}

std::optional<QString> saveCommand(const std::array<QString, 6> &boxes, const QString &note,
                                   const QDateTime &now, const QString &logPath)
{
    if (boxes[0].isEmpty())
        return QStringLiteral("保存する番号が抽選されていません。");

    // Every field is checked before anything is encoded, so that the message can name
    // the box that holds the character.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (const auto unsavable = firstUnsavable(boxes[i]))
            return unsavableMessage(QStringLiteral("番号%1").arg(i + 1), *unsavable);
    }
    if (const auto unsavable = firstUnsavable(note))
        return unsavableMessage(QStringLiteral("備考"), *unsavable);

    const Cp932Text line = encodeCp932(logLine(boxes, note, now));
    if (line.converterMissing)
        return QStringLiteral(
            "この環境には Shift_JIS の変換機能がないため、保存できませんでした。");
    if (line.unsavable) // The fields passed, so only the fixed parts could fail: never.
        return unsavableMessage(QStringLiteral("ログの行"), *line.unsavable);

    if (const auto failure = appendToFile(logPath, line.bytes))
        return appendFailureMessage(*failure, logPath);
    return std::nullopt;
}

} // namespace pikodane
