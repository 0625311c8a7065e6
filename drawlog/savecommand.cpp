// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "savecommand.h"

#include "appendfile.h"
#include "cp932.h"
#include "logline.h"

#include "systemerror.h"

#include <QDir>
#include <QFileInfo>

namespace pikodane {

namespace {

QString codeText(char32_t code)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

// Whether a character can be put into a message as it is. A control, a format character
// (the bidi marks among them, which would turn the message around), a surrogate, an
// unassigned or private-use code or a line separator is named by its code only.
bool showable(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// `field` is the box as the user sees it: 「1 番目の番号」 to 「6 番目の番号」, or 「備考」.
QString unsavableMessage(const QString &field, const UnsavableCharacter &character)
{
    const QString code = codeText(character.code);
    const QString retype =
        QStringLiteral("\n欄の内容をいったん消して入力し直してから、もう一度保存してください。");
    switch (character.reason) {
    case UnsavableCharacter::Reason::NotInCodePage:
        if (!showable(character.code))
            return QStringLiteral("%1の欄に、Shift_JIS にない表示できない文字（%2）が含まれている"
                                  "ため、保存できませんでした。")
                       .arg(field, code) +
                   retype;
        return QStringLiteral("%1の欄の「%2」（%3）は Shift_JIS にない文字のため、保存できません"
                              "でした。\nこの文字を消すか別の文字に書き換えてから、もう一度保存"
                              "してください。")
            .arg(field, QString::fromUcs4(&character.code, 1), code);
    case UnsavableCharacter::Reason::ControlCharacter:
        if (character.code == U'\r' || character.code == U'\n')
            return QStringLiteral("%1の欄に改行が含まれているため、保存できませんでした。\n"
                                  "改行を消してから、もう一度保存してください。")
                .arg(field);
        return QStringLiteral(
                   "%1の欄に目に見えない制御文字（%2）が含まれているため、保存できませんでした。")
                   .arg(field, code) +
               retype;
    case UnsavableCharacter::Reason::LoneSurrogate:
        return QStringLiteral("%1の欄に壊れた文字（%2）が含まれているため、保存できませんでした。")
                   .arg(field, code) +
               retype;
    }
    return {};
}

QString kindText(FileKind kind)
{
    switch (kind) {
    case FileKind::Pipe:
        return QStringLiteral("パイプ");
    case FileKind::Device:
        return QStringLiteral("端末などのデバイス");
    case FileKind::Socket:
        return QStringLiteral("ソケット");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("特殊なファイル");
}

// The first sentence: what kept the line out of the log.
QString causeText(const AppendFailure &failure)
{
    switch (failure.problem) {
    case AppendProblem::IsFolder:
        return QStringLiteral(
            "ログファイルと同じ名前のフォルダーがあるため、保存できませんでした。");
    case AppendProblem::NotRegularFile:
        return QStringLiteral("ログファイルの名前が通常のファイルではなく%1を指しているため、"
                              "保存できませんでした。")
            .arg(kindText(failure.kind));
    case AppendProblem::FolderMissing:
        return QStringLiteral("保存先のフォルダーが見つからないため、保存できませんでした。");
    case AppendProblem::AccessDenied:
    case AppendProblem::NoReadPermission:
        return QStringLiteral("保存先に書き込む権限がないため、保存できませんでした。");
    case AppendProblem::ReadOnly:
        return QStringLiteral("保存先のドライブが読み取り専用のため、保存できませんでした。");
    case AppendProblem::DiskFull:
        return QStringLiteral("ディスクの空き容量が足りないため、保存できませんでした。");
    case AppendProblem::TooLarge:
        return QStringLiteral("ログファイルが大きさの上限に達したため、保存できませんでした。");
    case AppendProblem::InUse:
        return QStringLiteral(
            "ログファイルがほかのプログラムで使用されているため、保存できませんでした。");
    case AppendProblem::Other:
        break;
    }
    switch (failure.step) {
    case AppendStep::Open:
        return QStringLiteral("ログファイルを開けないため、保存できませんでした。");
    case AppendStep::Lock:
        return QStringLiteral("ログファイルをロックできないため、保存できませんでした。");
    case AppendStep::Write:
        return QStringLiteral("ログファイルに書き込めないため、保存できませんでした。");
    case AppendStep::Sync:
        return QStringLiteral(
            "ログファイルの内容をディスクに書き出せないため、保存できませんでした。");
    }
    return {};
}

// Where the system reported the error, for the reason line.
QString stepText(AppendStep step)
{
    switch (step) {
    case AppendStep::Open:
        return QStringLiteral("ファイルを開くところ");
    case AppendStep::Lock:
        return QStringLiteral("ファイルをロックするところ");
    case AppendStep::Write:
        return QStringLiteral("書き込みの途中");
    case AppendStep::Sync:
        return QStringLiteral("ディスクへの書き出し");
    }
    return {};
}

// The last sentence: the state the log is in, and what to do.
QString endingText(const AppendFailure &failure)
{
    if (!failure.unchanged)
        return QStringLiteral("ログファイルの末尾に書きかけの行が残っている可能性があります（元に"
                              "戻せませんでした：%1）。\nテキストエディターで最後の行を確かめ、"
                              "途中で切れていれば削除してください。")
            .arg(systemErrorDetail(failure.cutBackError));
    if (failure.leftEmptyFile)
        return QStringLiteral("空のログファイルが作られたまま残っています（削除できませんでした："
                              "%1）。\n原因を取り除いてから、もう一度保存してください。")
            .arg(systemErrorDetail(failure.removeError));
    if (failure.problem == AppendProblem::InUse)
        return QStringLiteral(
            "ログファイルは変更されていません。\nしばらく待ってから、もう一度保存してください。");
    return QStringLiteral(
        "ログファイルは変更されていません。\n原因を取り除いてから、もう一度保存してください。");
}

QString appendFailureMessage(const AppendFailure &failure, const QString &logPath)
{
    QString message = causeText(failure);
    message += QStringLiteral("\nファイル：") +
               QDir::toNativeSeparators(QFileInfo(logPath).absoluteFilePath());
    if (failure.systemError != 0)
        message += QStringLiteral("\n理由：%1でエラーになりました（%2）")
                       .arg(stepText(failure.step), systemErrorDetail(failure.systemError));
    message += u'\n' + endingText(failure);
    return message;
}

} // namespace

QString logFilePath()
{
    // Relative, so that the system resolves it against the working folder whatever bytes
    // the folder's name is made of; only messages show it in full.
    return QStringLiteral("seve.txt");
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
            return unsavableMessage(QStringLiteral("%1 番目の番号").arg(i + 1), *unsavable);
    }
    if (const auto unsavable = firstUnsavable(note))
        return unsavableMessage(QStringLiteral("備考"), *unsavable);

    const Cp932Text line = encodeCp932(logLine(boxes, note, now));
    if (line.converterMissing)
        return QStringLiteral(
            "この環境には Shift_JIS への変換機能がないため、保存できませんでした。");
    if (line.unsavable) // The fields passed, so only the fixed parts could fail: never.
        return unsavableMessage(QStringLiteral("ログファイルの行"), *line.unsavable);

    if (const auto failure = appendToFile(logPath, line.bytes))
        return appendFailureMessage(*failure, logPath);
    return std::nullopt;
}

} // namespace pikodane
