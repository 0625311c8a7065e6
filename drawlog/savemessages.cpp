// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "savemessages.h"

#include "appendfile.h"
#include "messagetext.h"
#include "startplace.h"
#include "systemerror.h"
#include "workingfolder.h"

#include <QChar>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace pikodane {

namespace {

// How a character that cannot be saved is spoken of.
enum class Unsavable
{
    NotInCodePage, // shown as itself
    NoGlyph,       // not in the code page, and the font cannot draw it: named by its code
    Invisible,     // a format character (the bidi marks among them) or a line separator
    Undisplayable, // an unassigned or private-use code
    LineBreak,
    Control,
    LoneSurrogate,
};

Unsavable unsavableKind(const UnsavableCharacter &character)
{
    switch (character.reason) {
    case UnsavableCharacter::Reason::ControlCharacter:
        return character.code == U'\r' || character.code == U'\n' ? Unsavable::LineBreak
                                                                  : Unsavable::Control;
    case UnsavableCharacter::Reason::LoneSurrogate:
        return Unsavable::LoneSurrogate;
    case UnsavableCharacter::Reason::NotInCodePage:
        break;
    }
    // A character put into the message as it is must not change the message: a bidi mark
    // would turn it around, and a code without a glyph would show as a box.
    switch (QChar::category(character.code)) {
    case QChar::Other_Control:
        return Unsavable::Control;
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return Unsavable::Invisible;
    case QChar::Other_Surrogate:
        return Unsavable::LoneSurrogate;
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return Unsavable::Undisplayable;
    default:
        return Unsavable::NotInCodePage;
    }
}

// %1 stands for the field (「番号 3 の欄」, 「備考の欄」), %2 for the character itself and %3
// for its code.
struct UnsavableText
{
    Unsavable kind;
    const char16_t *sentence;
};

constexpr const char16_t *retype =
    u"欄の内容をいったん消して入力し直してから、もう一度保存してください。";

constexpr UnsavableText unsavableTexts[] = {
    {Unsavable::NotInCodePage, u"%1の「%2」（%3）は Shift_JIS にない文字のため、保存できません"
                               u"でした。\n"
                               u"この文字を消すか別の文字に書き換えてから、もう一度保存して"
                               u"ください。"},
    {Unsavable::NoGlyph, u"%1に Shift_JIS にない文字（%3）があるため、保存できませんでした。\n"
                         u"その文字を消すか別の文字に書き換えてから、もう一度保存してください。"},
    {Unsavable::Invisible, u"%1に目に見えない文字（%3）が含まれているため、保存できません"
                           u"でした。"},
    {Unsavable::Undisplayable, u"%1に表示できない文字（%3）が含まれているため、保存できません"
                               u"でした。"},
    {Unsavable::LineBreak, u"%1に改行が含まれているため、保存できませんでした。\n"
                           u"1\u00A0行の欄の中では、改行は空白のように見えます。\n"
                           u"改行を消してから、もう一度保存してください。"},
    {Unsavable::Control, u"%1に目に見えない制御文字（%3）が含まれているため、保存できません"
                         u"でした。"},
    {Unsavable::LoneSurrogate, u"%1に壊れた文字（%3）が含まれているため、保存できません"
                               u"でした。"},
};

// What the user can do about the failure, per problem. %1 stands for the log's name, %2
// for what the path names instead of a file and %3 for where the program saves when the
// system's menu starts it (a line of its own, left out where it does not apply); no cause:
// the step's. The reason has no final 。: the code may follow.
struct ProblemText
{
    struct Case
    {
        AppendProblem problem;
        bool folder = false;    // NotAFile: a folder, or anything else that is not a file
        bool zipFolder = false; // the zip's copy, working in its own folder (Windows)
        // The rows name most cases by their problem alone.
        // cppcheck-suppress noExplicitConstructor
        // NOLINTNEXTLINE(google-explicit-constructor)
        constexpr Case(AppendProblem p, bool isFolder = false, bool inZipFolder = false)
            : problem(p)
            , folder(isFolder)
            , zipFolder(inZipFolder)
        {
        }
    } key;
    const char16_t *cause;
    const char16_t *reason;
    const char16_t *fix;
};

constexpr ProblemText problemTexts[] = {
    {{AppendProblem::NotAFile, true},
     u"ログファイルと同じ名前のフォルダーがあるため、保存できません"
     u"でした。",
     u"%1 がファイルではなく、フォルダーになっています",
     u"このフォルダーの名前を変えてから、もう一度保存してください。"},
    {{AppendProblem::NotAFile, false},
     u"ログファイルが通常のファイルではないため、保存できません"
     u"でした。",
     u"%1 がファイルではなく、%2になっています",
     u"%1 を削除するか名前を変えてから、もう一度保存してください。"},
    {AppendProblem::FolderMissing,
     u"保存先のフォルダーが見つからないため、保存できません"
     u"でした。",
     u"ログファイルを置くフォルダーがありません",
     u"作業フォルダーが削除されたか、移動された可能性があります。\n"
     u"フォルダーを確かめてから、pikodane を起動し直してください。"},
    {AppendProblem::LogNotWritable,
     u"ログファイルに書き込む権限がないため、保存できません"
     u"でした。",
     u"%1 に書き込む権限がありません",
     u"%1 に書き込みの権限を与えてから、もう一度保存してください。"},
    {AppendProblem::FolderNotWritable,
     u"保存先のフォルダーに書き込む権限がないため、保存できません"
     u"でした。",
     u"%1 を置くフォルダーに、ファイルを作る権限がありません",
     u"このフォルダーに書き込みの権限を与えてから、もう一度保存してください。"},
    // The zip's folder where Windows lets no user write (under Program Files): a folder of
    // the user's own is where it works.
    {{AppendProblem::FolderNotWritable, false, true},
     u"保存先のフォルダーに書き込む権限がないため、保存できません"
     u"でした。",
     u"%1 を置くフォルダーに、ファイルを作る権限がありません",
     u"pikodane のフォルダーごと、ドキュメントなど書き込めるフォルダーに移して、そこから "
     u"pikodane を起動し直してください。"},
    {AppendProblem::ReadOnlyAttribute,
     u"ログファイルが読み取り専用になっているため、保存できません"
     u"でした。",
     u"%1 に「読み取り専用」の属性が付いています",
     u"%1 を右クリックして「プロパティ」を開き、「読み取り専用」のチェックを外してから、"
     u"もう一度保存してください。"},
    {AppendProblem::Immutable,
     u"ログファイルが変更できない設定になっているため、保存できません"
     u"でした。",
     u"%1 に、変更を禁止する属性（immutable）が付いています",
     u"この属性を外してから、もう一度保存してください。\n"
     u"属性は、端末で「sudo chattr -i %1」を実行して外すか、付けた人に外してもらって"
     u"ください。"},
    {AppendProblem::AccessDenied, u"保存先に書き込む権限がないため、保存できませんでした。",
     u"作業フォルダーか %1 に書き込む権限がありません",
     u"作業フォルダーと %1 に書き込みの権限を与えてから、もう一度保存してください。"},
    {AppendProblem::NoReadPermission,
     u"ログファイルを読む権限がないため、保存できません"
     u"でした。",
     u"%1 に書き込む権限はありますが、読む権限がありません",
     u"保存のときは、最後の行が改行で終わっているかを確かめるために、ログファイルの最後の"
     u" 1\u00A0バイトを読みます。\n"
     u"%1 に読み書きの権限を与えてから、もう一度保存してください。"},
    {AppendProblem::ReadOnly, u"保存先のドライブが読み取り専用のため、保存できませんでした。",
     u"ドライブが読み取り専用になっています",
     u"作業フォルダーを、書き込めるドライブ（パソコンの内蔵ディスクなど）にコピーしてください。\n"
     u"コピーしたフォルダーから pikodane を起動し直すと、そこに保存します。\n%3"},
    {AppendProblem::DiskFull, u"ディスクの空き容量が足りないため、保存できませんでした。",
     u"ディスクに空きがありません", u"ディスクの空きを作ってから、もう一度保存してください。"},
    {AppendProblem::TooLarge,
     u"ログファイルがファイルサイズの上限に達したため、保存できません"
     u"でした。",
     u"これより大きなファイルは書き込めません",
     u"古い行を別のファイルに移してから、もう一度保存してください。"},
    {AppendProblem::InUse,
     u"ログファイルがほかのプログラムで使用されているため、保存できません"
     u"でした。",
     u"ほかのプログラムが %1 を使用中です",
     u"%1 を開いているプログラム（Excel など）を閉じてから、もう一度保存してください。"},
    // Another save's lock ends by itself.
    {AppendProblem::Locked,
     u"ログファイルがほかのプログラムで使用されているため、保存できません"
     u"でした。",
     u"ほかのプログラムが %1 を使用中です", u"しばらく待ってから、もう一度保存してください。"},
    // Any other problem: the system's code is all the program knows, and the first
    // sentence names the step that failed.
    {AppendProblem::Other, nullptr, u"システムからエラーが返されました",
     u"原因を取り除いてから、もう一度保存してください。"},
};

// Where the program saves when it is started from the system's menu, per system: an
// alternative to a folder that cannot be written.
struct MenuFolderText
{
    StartSystem system;
    const char16_t *sentence;
};

constexpr MenuFolderText menuFolderTexts[] = {
    {StartSystem::Linux,
     u"または、デスクトップのメニューから起動すれば、ホームフォルダーに保存します。"},
    {StartSystem::Windows,
     u"または、スタートメニューから起動すれば、ドキュメントの「pikodane」フォルダーに"
     u"保存します。"},
};

// Empty where the program was started there already, or where this copy has no menu entry
// (the zip's copy on Windows).
QString menuFolderText(const StartPlace &place)
{
    const bool startedThere = place.folder == StartFolder::Home ||
                              (place.installed && place.folder == StartFolder::StartMenuFolder);
    if (startedThere || (place.system == StartSystem::Windows && !place.installed))
        return {};
    const MenuFolderText &row = rowOf(
        menuFolderTexts,
        [&place](const MenuFolderText &text) { return text.system == place.system; },
        menuFolderTexts[0]);
    return QString::fromUtf16(row.sentence);
}

const ProblemText &problemText(AppendProblem problem, FileType type, const StartPlace &place)
{
    const bool folder = problem == AppendProblem::NotAFile && type == FileType::Folder;
    const bool zipFolder = place.system == StartSystem::Windows && !place.installed &&
                           place.folder == StartFolder::ProgramFolder;
    const auto matches = [problem, folder](bool zip) {
        return [problem, folder, zip](const ProblemText &text) {
            return text.key.problem == problem && text.key.folder == folder &&
                   text.key.zipFolder == zip;
        };
    };
    const ProblemText &general =
        rowOf(problemTexts, matches(false), problemTexts[std::size(problemTexts) - 1]);
    if (!zipFolder)
        return general;
    return rowOf(problemTexts, matches(true), general);
}

const UnsavableText &unsavableText(Unsavable kind)
{
    return rowOf(
        unsavableTexts, [kind](const UnsavableText &text) { return text.kind == kind; },
        unsavableTexts[0]);
}

// The first sentence where the system's code is all the program knows: the step that failed.
QString otherCause(AppendStep step)
{
    switch (step) {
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

QString kindText(FileType type)
{
    switch (type) {
    case FileType::Pipe:
        return QStringLiteral("名前付きパイプ");
    case FileType::Device:
        return QStringLiteral("デバイス（端末など）");
    case FileType::Socket:
        return QStringLiteral("ソケット");
    case FileType::Regular:
    case FileType::Folder:
    case FileType::Other:
        break;
    }
    return QStringLiteral("特殊なファイル");
}

// A reason with the system's code, where there is one, as one sentence.
QString withCode(const QString &reason, int systemError)
{
    if (systemError == 0)
        return reason + u'。';
    return QStringLiteral("%1（%2）。").arg(reason, systemErrorDetail(systemError));
}

} // namespace

QString nothingDrawnMessage()
{
    return QStringLiteral("保存する番号が抽選されていません。");
}

QString unsavableMessage(int field, const UnsavableCharacter &character, bool shown)
{
    const QString fieldName =
        field == 6 ? QStringLiteral("備考の欄") : QStringLiteral("番号 %1 の欄").arg(field + 1);
    Unsavable kind = unsavableKind(character);
    if (kind == Unsavable::NotInCodePage && !shown)
        kind = Unsavable::NoGlyph;
    const UnsavableText &text = unsavableText(kind);
    QString message = fillIn(text.sentence, {fieldName, QString::fromUcs4(&character.code, 1),
                                             codePointText(character.code)});
    if (!message.contains(u'\n'))
        message += u'\n' + QString::fromUtf16(retype);
    return message;
}

QString converterMissingMessage()
{
    return QStringLiteral("この環境には Shift_JIS への変換機能がないため、保存できませんでした。\n"
                          "pikodane の配布元にお知らせください。");
}

QString appendFailureMessage(const AppendFailure &failure, const QString &logPath)
{
    return appendFailureMessage(failure, logPath, startPlace());
}

QString appendFailureMessage(const AppendFailure &failure, const QString &logPath,
                             const StartPlace &place)
{
    const QString shown = shownPath(logPath);
    const QString name = QFileInfo(logPath).fileName();
    const ProblemText &text = problemText(failure.problem, failure.type, place);
    const QString kind = kindText(failure.type);
    const QString menuFolder = menuFolderText(place);

    QStringList lines;
    lines << (text.cause != nullptr ? QString::fromUtf16(text.cause) : otherCause(failure.step));
    lines << QStringLiteral("ファイル：") + shown;
    lines << QStringLiteral("理由：") +
                 withCode(fillIn(text.reason, {name, kind}), failure.systemError);
    // The state the log is in.
    if (failure.othersAppended) {
        lines << QStringLiteral("書きかけの行のあとに、ほかのプログラムがログファイルに書き込んだ"
                                "ため、その内容を消さないように、書きかけの行を残しました。")
              << QStringLiteral("テキストエディターで文字コードに Shift_JIS を指定して開き、"
                                "書きかけの行を削除してください。");
    } else if (!failure.unchanged) {
        lines << QStringLiteral("書きかけの行を取り消せなかったため、その行がログファイルの末尾に"
                                "残っている可能性があります（%1）。")
                     .arg(systemErrorDetail(failure.cutBackError))
              << QStringLiteral("テキストエディターで文字コードに Shift_JIS を指定して開き、"
                                "最後の行が途中で切れていれば削除してください。");
    } else if (failure.leftEmptyFile) {
        lines << QStringLiteral("保存のために作った空のログファイルが、削除できずに残っています"
                                "（%1）。")
                     .arg(systemErrorDetail(failure.removeError))
              << QStringLiteral("中身は空なので、そのままでもかまいません。");
    } else if (failure.fileExisted) {
        lines << QStringLiteral("ログファイルは変更されていません。");
    }
    QString fix = fillIn(text.fix, {name, kind, menuFolder});
    if (fix.endsWith(u'\n'))
        fix.chop(1); // the menu's line, where it does not apply
    lines << fix;
    return lines.join(u'\n');
}

} // namespace pikodane
