// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historymessages.h"

#include "historyload.h"
#include "messagetext.h"
#include "startplace.h"
#include "systemerror.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

// The build sets where the installed example lies, seen from the program's folder.
#ifndef PIKODANE_SAMPLE_HISTORY
#define PIKODANE_SAMPLE_HISTORY "../share/pikodane/zenhonsuji.csv"
#endif

namespace pikodane {

namespace {

// A number as the user reads it, grouped by thousands ("1,048,578").
QString shownNumber(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

// The reason, then the system's code where there is one, as one sentence.
QString reasonLine(const QString &reason, int systemError)
{
    if (systemError == 0)
        return QStringLiteral("理由：%1。").arg(reason);
    return QStringLiteral("理由：%1（%2）。").arg(reason, systemErrorDetail(systemError));
}

constexpr const char16_t *fixedIt =
    u"直せば、起動し直さなくても、次に「当たれ！！」を押したときに読み込みます。";

// Why the file could not be opened or read, and what the user can do. %1 stands for the
// file's name, %2 for its folder's. The reason has no final 。: the code may follow.
struct OpenReason
{
    struct Case
    {
        ReadProblem problem;
        FileType type = FileType::Regular; // for NotAFile
        // The rows name most cases by their problem alone.
        // cppcheck-suppress noExplicitConstructor
        // NOLINTNEXTLINE(google-explicit-constructor)
        constexpr Case(ReadProblem p, FileType t = FileType::Regular)
            : problem(p)
            , type(t)
        {
        }
    } key;
    const char16_t *headline;
    const char16_t *reason;
    const char16_t *fix;
    // The last line: the history is read afresh at every click.
    const char16_t *closing = fixedIt;
};

constexpr const char16_t *cannotOpen = u"履歴ファイルを開けません。";
constexpr const char16_t *removeIt =
    u"%1 を削除するか名前を変えてから、履歴ファイルを置いてください。";
constexpr const char16_t *fixLink = u"リンクが実際の履歴ファイルを指すように直してください。";

constexpr OpenReason openReasons[] = {
    {{ReadProblem::NotAFile, FileType::Folder},
     cannotOpen,
     u"%1 がファイルではなく、フォルダーになっています",
     u"このフォルダーの名前を変えてから、履歴ファイルを置いてください。"},
    {{ReadProblem::NotAFile, FileType::Pipe},
     cannotOpen,
     u"%1 がファイルではなく、名前付きパイプになっています",
     removeIt},
    {{ReadProblem::NotAFile, FileType::Socket},
     cannotOpen,
     u"%1 がファイルではなく、ソケットになっています",
     removeIt},
    {{ReadProblem::NotAFile, FileType::Device},
     cannotOpen,
     u"%1 がファイルではなく、デバイスになっています",
     removeIt},
    {ReadProblem::SystemFile, u"履歴ファイルを読み込めません。",
     u"%1 が、/proc の中のファイルのような特殊なファイルになっています", removeIt},
    {ReadProblem::NotAFolder, cannotOpen, u"%2 がフォルダーではなく、ファイルになっています",
     u"この %2 ファイルの名前を変えて、%2 フォルダーを作ってください。"},
    {ReadProblem::FolderNotSearchable, cannotOpen, u"フォルダーを開く権限がありません",
     u"%2 フォルダーとその上のフォルダーに、開く権限を与えてください。"},
    {ReadProblem::NoReadPermission, cannotOpen, u"ファイルを読む権限がありません",
     u"ファイルに読み取りの権限を与えてください。"},
    {ReadProblem::LinkLoop, cannotOpen, u"シンボリックリンクが循環しています", fixLink},
    {ReadProblem::BrokenLink, cannotOpen, u"シンボリックリンクの指す先にファイルがありません",
     fixLink},
    {ReadProblem::InUse, cannotOpen, u"ほかのプログラムがファイルを使用中です",
     u"ファイルを開いているプログラム（Excel など）を閉じてください。",
     u"閉じれば、起動し直さなくても、次に「当たれ！！」を押したときに読み込みます。"},
    {ReadProblem::ReadError, u"履歴ファイルを読み込む途中でエラーが起きました。",
     u"ディスクかネットワークの読み取りエラーです",
     u"ディスクやネットワークの接続を確かめてください。"},
    {ReadProblem::Other, cannotOpen, u"予期しないエラーでファイルを開けませんでした",
     u"原因を取り除いてください。"},
};

const OpenReason &openReason(ReadProblem problem, FileType type)
{
    // Anything that is not a file, a folder, pipe or socket, is told as a device.
    if (problem == ReadProblem::NotAFile && type != FileType::Folder && type != FileType::Pipe &&
        type != FileType::Socket)
        type = FileType::Device;
    if (problem != ReadProblem::NotAFile)
        type = FileType::Regular;
    return rowOf(
        openReasons,
        [problem, type](const OpenReason &reason) {
            return reason.key.problem == problem && reason.key.type == type;
        },
        openReasons[std::size(openReasons) - 1]);
}

// The message of a missing history, per place the program was started in: the lines after
// where it looked, which say where the working folder is, or where to start the program
// instead. %1 stands for the history's name, %2 for its folder's name, %3 for the Start-menu
// entry's working folder and %4 for the history's folder in it, each on a line of its own;
// an entry that names one of them is left out where the system names no such folder.
enum class MissingCase
{
    LinuxHome,
    LinuxElsewhere,
    ZipProgramFolder,       // the zip's copy, started in its own folder (a double-click)
    ZipElsewhere,           // the zip's copy, started in another folder
    InstalledStartMenu,     // the installed copy, in the Start-menu entry's folder
    InstalledElsewhere,     // the installed copy, started in another folder
    InstalledProgramFolder, // the installed copy, started in its own folder
    InstalledProgramFolderHistoryThere, // ... while the Start menu's folder has the history
    WindowsFolderInstalled,             // started in the Windows folder
    WindowsFolderZip,
};

struct MissingText
{
    MissingCase missingCase;
    std::array<const char16_t *, 4> where; // unused entries are null
    // Whether to ask for the file in the folder searched, and to offer the sample: not
    // where the user's history cannot be meant to be, and no sample where it would take the
    // place of the history the user already has.
    bool putItThere;
    bool offerSample;
};

constexpr const char16_t *readsFrom =
    u"履歴ファイルは、作業フォルダーの中の %2 フォルダーから読み込みます。";
constexpr const char16_t *desktopMenu =
    u"デスクトップのメニューから起動したときは、ホームフォルダーが作業フォルダーです。";
constexpr const char16_t *ownShortcut =
    u"自分で作ったショートカットから起動したときは、そのプロパティの「作業フォルダー」です。";
constexpr const char16_t *inProgramFolder =
    u"pikodane.exe をインストール先のフォルダーから直接起動したため、そのフォルダーの中を"
    u"探しました。";
constexpr const char16_t *startFromMenu = u"スタートメニューの「pikodane」から起動してください。";
constexpr const char16_t *inWindowsFolder =
    u"作業フォルダーが Windows のフォルダーになっているため、その中を探しました。";
constexpr const char16_t *checkShortcut =
    u"ショートカットから起動したときは、そのプロパティの「作業フォルダー」を確かめてください。";

constexpr MissingText missingTexts[] = {
    {MissingCase::LinuxHome, {readsFrom, desktopMenu}, true, true},
    {MissingCase::LinuxElsewhere,
     {readsFrom, u"端末から起動したときは、端末でいまいるフォルダーが作業フォルダーです。",
      desktopMenu},
     true,
     true},
    {MissingCase::ZipProgramFolder,
     {u"履歴ファイルは、pikodane.exe のあるフォルダーの中の %2 フォルダーから読み込みます。"},
     true,
     true},
    {MissingCase::ZipElsewhere,
     {readsFrom,
      u"pikodane.exe をダブルクリックしたときは、pikodane.exe のあるフォルダーが作業"
      u"フォルダーです。",
      ownShortcut},
     true,
     true},
    {MissingCase::InstalledStartMenu, {}, true, true},
    {MissingCase::InstalledElsewhere,
     {readsFrom,
      u"スタートメニューの「pikodane」から起動したときは、次のフォルダーが作業フォルダー"
      u"です。\n%3",
      ownShortcut},
     true,
     true},
    {MissingCase::InstalledProgramFolder,
     {inProgramFolder, startFromMenu,
      u"スタートメニューから起動すると、次のフォルダーが作業フォルダーになります。\n%3",
      u"履歴ファイルは、この作業フォルダーの中の %2 フォルダーに置いてください。"},
     false,
     true},
    {MissingCase::InstalledProgramFolderHistoryThere,
     {inProgramFolder, u"履歴ファイルは、次のフォルダーにあります。\n%4", startFromMenu},
     false,
     false},
    {MissingCase::WindowsFolderInstalled,
     {inWindowsFolder, startFromMenu, checkShortcut},
     false,
     false},
    {MissingCase::WindowsFolderZip,
     {inWindowsFolder,
      u"pikodane.exe のあるフォルダーを開いて、pikodane.exe をダブルクリックしてください。",
      checkShortcut},
     false,
     false},
};

MissingCase missingCaseOf(const StartPlace &place)
{
    if (place.system == StartSystem::Linux)
        return place.folder == StartFolder::Home ? MissingCase::LinuxHome
                                                 : MissingCase::LinuxElsewhere;
    if (place.folder == StartFolder::WindowsFolder)
        return place.installed ? MissingCase::WindowsFolderInstalled
                               : MissingCase::WindowsFolderZip;
    if (!place.installed)
        return place.folder == StartFolder::ProgramFolder ? MissingCase::ZipProgramFolder
                                                          : MissingCase::ZipElsewhere;
    // The installed copy: the Start menu's folder leads only where the system names one.
    if (place.startMenuFolder.isEmpty())
        return MissingCase::InstalledElsewhere;
    switch (place.folder) {
    case StartFolder::StartMenuFolder:
        return MissingCase::InstalledStartMenu;
    case StartFolder::ProgramFolder:
        return place.historyInStartMenuFolder ? MissingCase::InstalledProgramFolderHistoryThere
                                              : MissingCase::InstalledProgramFolder;
    case StartFolder::Other:
    case StartFolder::Home:
    case StartFolder::WindowsFolder:
        break;
    }
    return MissingCase::InstalledElsewhere;
}

const MissingText &missingText(MissingCase missingCase)
{
    return rowOf(
        missingTexts,
        [missingCase](const MissingText &text) { return text.missingCase == missingCase; },
        missingTexts[0]);
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
}

// The texts of a history that was read but cannot be drawn from, per case: the cause, then
// what the user can do. %1 stands for the line, %2 for the offending text, %3 for the error's
// count (for a field: its column), %4 for the count plus one, %5 for the size limit, %6 for
// the most draws read and %7 for the code of a hidden character.
// A no-break space keeps a number with its counter.
enum class TextCase
{
    Utf16,
    EmptyField,
    StrayComma,
    NotAnInteger,
    TabSeparated,
    Header,  // a field with letters in the first line
    Hidden,  // a field holding a character that cannot be shown: named by its code
    NotText, // a control character in the first line: most likely no text file at all
    NumberTooLarge,
    NumberTooSmall,
    EndsInsideRecord,
    TooManyRecords,
    FileTooLarge,
    NoRecords,
    TooFewNumbers,
};

struct ErrorText
{
    TextCase textCase;
    const char16_t *cause;
    std::array<const char16_t *, 3> fix; // unused entries are null
};

constexpr const char16_t *writeHalfWidth = u"数字は半角の整数で書き、カンマで区切ってください。";
constexpr const char16_t *notAllowed =
    u"全角の数字・カンマ・空白、小数、引用符（\"）は使えません。";

constexpr ErrorText errorTexts[] = {
    {TextCase::Utf16,
     u"履歴ファイルが UTF-16（Unicode テキスト）で保存されているため、読み込めません。",
     {u"表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直してください。"}},
    {TextCase::EmptyField,
     u"履歴ファイルの %1\u00A0行目の %3\u00A0列目に、数字がありません。",
     {u"数字を書き込むか、余分なカンマを消してください。"}},
    {TextCase::StrayComma,
     u"履歴ファイルの %1\u00A0行目の最後に、余分なカンマがあります。",
     {u"行の最後のカンマを消してください（1\u00A0回分は本数字 6\u00A0つです）。"}},
    {TextCase::NotAnInteger,
     u"履歴ファイルの %1\u00A0行目の「%2」は、数字として読めません。",
     {writeHalfWidth, notAllowed}},
    // What spreadsheet software saves as 「テキスト (タブ区切り)」 or 「Unicode テキスト」,
    // also once an editor has saved it again in another encoding.
    {TextCase::TabSeparated,
     u"履歴ファイルの %1\u00A0行目の「%2」は、カンマではなくタブで区切られています。",
     {u"表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直してください。",
      u"テキストエディターで直すときは、タブをすべてカンマに置き換えてください。"}},
    {TextCase::Header,
     u"履歴ファイルの %1\u00A0行目の「%2」は、数字として読めません。",
     {u"1\u00A0行目の見出しの行を削除してください。", writeHalfWidth, notAllowed}},
    {TextCase::Hidden,
     u"履歴ファイルの %1\u00A0行目の %3\u00A0列目に、目に見えない文字（%7）があります。",
     {u"その数字を消して、半角数字で書き直してください。"}},
    {TextCase::NotText,
     u"履歴ファイルがテキスト（CSV）ではないため、読み込めません。",
     {u"1\u00A0行目に、文字ではないデータ（%7）があります。",
      u"表計算ソフトのブック（.xlsx）などは、そのままでは読み込めません。",
      u"表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直してください。"}},
    // The history's numbers are drawn as they are, whatever they are: only what does not fit
    // a cell is refused.
    {TextCase::NumberTooLarge,
     u"履歴ファイルの %1\u00A0行目の「%2」は、大きすぎて読み込めません。",
     {u"ロトの当選番号は 1～43 です。", u"正しい数字に直してください。"}},
    {TextCase::NumberTooSmall,
     u"履歴ファイルの %1\u00A0行目の「%2」は、小さすぎて読み込めません。",
     {u"ロトの当選番号は 1～43 です。", u"正しい数字に直してください。"}},
    {TextCase::EndsInsideRecord,
     u"履歴ファイルの最後の回「%2」（%1\u00A0行目）は、数字が %3\u00A0個しかありません"
     u"（1\u00A0回分は 6\u00A0個）。",
     {u"足りない数字を書き足すか、その回を消してください。"}},
    {TextCase::TooManyRecords,
     u"履歴ファイルの当選番号が %3\u00A0回分を超えています。",
     {u"%4\u00A0回目の当選番号は、%1\u00A0行目の「%2」から始まります。",
      u"古い回（ファイルの先頭の行）から削除してください。"}},
    {TextCase::FileTooLarge,
     u"履歴ファイルが大きすぎます（%5 を超えています）。",
     {u"読み込めるのは %6\u00A0回分までです。",
      u"中身が当選番号の履歴か確かめ、余分な空白や空行を削除してください。"}},
    {TextCase::NoRecords,
     u"履歴ファイルに当選番号が 1\u00A0回分もないため、抽選できません。",
     {u"1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを半角数字とカンマで書いてください"
      u"（例：5,10,19,23,29,37）。"}},
    {TextCase::TooFewNumbers,
     u"履歴ファイルの各回の 1～5\u00A0列目には、異なる数字が %3\u00A0種類しかありません。",
     {u"見つかった数字：%2",
      u"数字が 6\u00A0種類以上になるように、当選番号を書き足してください。"}},
};

TextCase textCaseOf(const HistoryError &error)
{
    switch (error.kind) {
    case HistoryErrorKind::Utf16:
        return TextCase::Utf16;
    case HistoryErrorKind::EmptyField:
        return TextCase::EmptyField;
    case HistoryErrorKind::StrayComma:
        return TextCase::StrayComma;
    case HistoryErrorKind::TabSeparated:
        return TextCase::TabSeparated;
    case HistoryErrorKind::NotAnInteger:
        if (error.hiddenCharacter)
            return error.line == 1 &&
                           QChar::category(*error.hiddenCharacter) == QChar::Other_Control
                       ? TextCase::NotText
                       : TextCase::Hidden;
        return error.line == 1 && hasLetter(error.text) ? TextCase::Header : TextCase::NotAnInteger;
    case HistoryErrorKind::OutOfRange:
        return error.text.startsWith(u'-') ? TextCase::NumberTooSmall : TextCase::NumberTooLarge;
    case HistoryErrorKind::EndsInsideRecord:
        return TextCase::EndsInsideRecord;
    case HistoryErrorKind::TooManyRecords:
        return TextCase::TooManyRecords;
    case HistoryErrorKind::TooLarge:
        return TextCase::FileTooLarge;
    case HistoryErrorKind::TooFewNumbers:
        return error.count == 0 ? TextCase::NoRecords : TextCase::TooFewNumbers;
    case HistoryErrorKind::Missing:
    case HistoryErrorKind::CannotOpen:
    case HistoryErrorKind::ReadFailed:
    case HistoryErrorKind::KeepsChanging:
        break;
    }
    return TextCase::NotAnInteger;
}

const ErrorText &errorText(TextCase textCase)
{
    return rowOf(
        errorTexts, [textCase](const ErrorText &text) { return text.textCase == textCase; },
        errorTexts[0]);
}

// A byte limit as the user reads it: in megabytes where it is a whole number of them.
QString sizeLimitText(qint64 bytes)
{
    constexpr int megabyte = 1 << 20;
    return bytes % megabyte == 0 ? shownNumber(bytes / megabyte) + QStringLiteral("\u00A0MB")
                                 : shownNumber(bytes) + QStringLiteral("\u00A0バイト");
}

} // namespace

QString sampleHistoryPath()
{
    if (QCoreApplication::instance() == nullptr)
        return {};
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/" PIKODANE_SAMPLE_HISTORY));
    return QFileInfo(path).isFile() ? QDir::toNativeSeparators(path) : QString();
}

QString missingHistoryMessage(const QString &path, const StartPlace &place, const QString &sample,
                              bool folderMissing)
{
    // Say where it looked: the folder depends on how the program was started. Each path
    // stands on a line of its own.
    const QString shown = shownPath(path);
    const QFileInfo info(shown);
    const QString fileName = info.fileName();
    const QString folderName = QFileInfo(info.path()).fileName();
    // The Start menu's folder is a Windows path, with Windows's separators.
    const QString startMenuHistoryFolder =
        place.startMenuFolder.isEmpty() ? QString() : place.startMenuFolder + u'\\' + folderName;
    const MissingText &text = missingText(missingCaseOf(place));
    QStringList lines{fillIn(u"履歴ファイル %1 が見つかりません。", {fileName}),
                      QStringLiteral("探したフォルダー：") + QDir::toNativeSeparators(info.path())};
    for (const char16_t *where : text.where)
        if (where != nullptr &&
            (!place.startMenuFolder.isEmpty() ||
             (!QStringView(where).contains(u"%3") && !QStringView(where).contains(u"%4"))))
            lines << fillIn(where,
                            {fileName, folderName, place.startMenuFolder, startMenuHistoryFolder});
    if (text.putItThere)
        lines << (folderMissing
                      ? QStringLiteral("探したフォルダーがまだないので、作ってから、"
                                       "その中に履歴ファイルを置いてください。")
                      : QStringLiteral("探したフォルダーに履歴ファイルを置いてください。"));
    if (text.offerSample && !sample.isEmpty())
        lines << QStringLiteral("初めてのときは、次の見本の履歴をコピーできます。")
              << QStringLiteral("見本の履歴：") + sample;
    // The history is read at every click; the program's own folder is left for the Start menu.
    if (text.putItThere)
        lines << QStringLiteral(
            "置けば、起動し直さなくても、次に「当たれ！！」を押したときに読み込みます。");
    return lines.join(u'\n');
}

QString historyErrorMessage(const HistoryError &error, const QString &path)
{
    // One line a sentence, short enough for the message box never to break it, and the
    // path on a line of its own: joined in, never substituted, so that a path holding "%2"
    // cannot take in later arguments.
    const QString shown = shownPath(path);
    const QFileInfo info(shown);
    const QString fileName = info.fileName();
    const QString folderName = QFileInfo(info.path()).fileName();
    const QString fileLine = QStringLiteral("ファイル：") + shown;
    const auto compose = [&](const QString &cause, const QStringList &more,
                             const char16_t *closing = fixedIt) {
        return QStringList{cause, fileLine}.join(u'\n') + u'\n' + more.join(u'\n') + u'\n' +
               QString::fromUtf16(closing);
    };
    switch (error.kind) {
    case HistoryErrorKind::Missing:
        return missingHistoryMessage(path, startPlace(path), sampleHistoryPath(),
                                     !QFileInfo(info.path()).isDir());
    case HistoryErrorKind::CannotOpen:
    case HistoryErrorKind::ReadFailed: {
        const OpenReason &reason = openReason(
            error.kind == HistoryErrorKind::ReadFailed ? ReadProblem::ReadError : error.problem,
            error.fileType);
        return compose(
            QString::fromUtf16(reason.headline),
            {reasonLine(fillIn(reason.reason, {fileName, folderName}), error.systemError),
             fillIn(reason.fix, {fileName, folderName})},
            reason.closing);
    }
    case HistoryErrorKind::KeepsChanging:
        return QStringList{QStringLiteral("履歴ファイルがほかのプログラムで書き換えられている途中の"
                                          "ため、読み込めませんでした。"),
                           fileLine, QStringLiteral("読み直すたびに、中身が変わっていました。"),
                           QStringLiteral("書き換えが終わってから、もう一度「当たれ！！」を"
                                          "押してください。")}
            .join(u'\n');
    default:
        break;
    }

    const QString line = shownNumber(error.line);
    const QString count = shownNumber(error.count);
    const QString next = shownNumber(error.count + 1);
    const QString limit = sizeLimitText(error.count);
    const QString maxRows = shownNumber(HistoryTable::maxRows);
    const QString hidden =
        error.hiddenCharacter ? codePointText(*error.hiddenCharacter) : QString();
    const std::initializer_list<QStringView> args{line,  error.text, count, next,
                                                  limit, maxRows,    hidden};
    const ErrorText &text = errorText(textCaseOf(error));
    QString cause = fillIn(text.cause, args);
    QStringList more;
    for (const char16_t *fix : text.fix)
        if (fix != nullptr)
            more << fillIn(fix, args);

    // Where the records ran out of step with the lines, the line where that began is the
    // cause: the error at the end only follows from it.
    if ((error.kind == HistoryErrorKind::EndsInsideRecord ||
         error.kind == HistoryErrorKind::TooManyRecords) &&
        error.unevenLine != 0 && error.unevenLine < error.line) {
        const QString unevenLine = shownNumber(error.unevenLine);
        const QString unevenCount = shownNumber(error.unevenLineCount);
        cause = fillIn(error.unevenLineCount > HistoryTable::columns
                           ? u"履歴ファイルの %1\u00A0行目に、数字が %2\u00A0個あります"
                             u"（1\u00A0回分は 6\u00A0個）。"
                           : u"履歴ファイルの %1\u00A0行目に、数字が %2\u00A0個しかありません"
                             u"（1\u00A0回分は 6\u00A0個）。",
                       {unevenLine, unevenCount});
        more =
            QStringList{QStringLiteral("pikodane は数字を 6\u00A0つずつ 1\u00A0回分として読むため、"
                                       "それより後の回は、行の途中から始まっています。"),
                        QStringLiteral("1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを"
                                       "書いてください（ボーナス数字は書きません）。")};
        if (error.kind == HistoryErrorKind::TooManyRecords)
            more << fillIn(u"直しても %1\u00A0回分を超えるときは、古い回（ファイルの先頭の行）"
                           u"から削除してください。",
                           {count});
    }
    return compose(cause, more);
}

} // namespace pikodane
