// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historymessages.h"

#include "historyload.h"
#include "messagetext.h"
#include "systemerror.h"
#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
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
     u"%1 が、システムが中身を作る特殊なファイル（/proc の中のファイルなど）になっています",
     removeIt},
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
     u"そのプログラムでファイルを閉じてください。"},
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
    const auto *const found = std::find_if(
        std::begin(openReasons), std::end(openReasons), [problem, type](const OpenReason &reason) {
            return reason.key.problem == problem && reason.key.type == type;
        });
    return found == std::end(openReasons) ? openReasons[std::size(openReasons) - 1] : *found;
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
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

QString historyErrorMessage(const HistoryError &error, const QString &path)
{
    // One line a sentence, short enough for the message box never to break it, and the
    // path on a line of its own: joined in, never substituted, so that a path holding "%2"
    // cannot take in later arguments. A no-break space keeps a number with its counter.
    const QString shown = shownPath(path);
    const QFileInfo info(shown);
    const QString fileName = info.fileName();
    const QString folderName = QFileInfo(info.path()).fileName();
    const QString fileLine = QStringLiteral("ファイル：") + shown;
    // The history is read afresh at every click.
    const QString again = QStringLiteral(
        "直せば、起動し直さなくても、次に「当たれ！！」を押したときに読み込みます。");
    const auto compose = [&](const QString &cause, const QStringList &more) {
        return QStringList{cause, fileLine}.join(u'\n') + u'\n' + more.join(u'\n') + u'\n' + again;
    };
    const QString line = shownNumber(error.line);
    const QString count = shownNumber(error.count);
    // Where the records ran out of step with the lines: the line where that began.
    QStringList outOfStep;
    if (error.unevenLine != 0 && error.unevenLine < error.line)
        outOfStep = {
            QStringLiteral("数字が 6\u00A0個でない最初の行は、%1\u00A0行目です（%2\u00A0個）。")
                .arg(shownNumber(error.unevenLine), shownNumber(error.unevenLineCount)),
            QStringLiteral("そこから後は、回と行がずれています。"),
            QStringLiteral("1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを書いてください"
                           "（ボーナス数字は書きません）。")};
    switch (error.kind) {
    case HistoryErrorKind::Missing: {
        // Say where it looked: the folder depends on where the program was started.
        QStringList lines{
            QStringLiteral("履歴ファイル %1 が見つかりません。").arg(fileName),
            QStringLiteral("探したフォルダー：") + QDir::toNativeSeparators(info.path()),
            QStringLiteral("履歴ファイルは、作業フォルダーの中の %1 フォルダーから読み込みます。")
                .arg(folderName),
            QStringLiteral("デスクトップのメニューから起動したときは、ホームフォルダーが作業"
                           "フォルダーです。"),
            QStringLiteral("Windows のショートカットから起動したときは、ショートカットの"
                           "「作業フォルダー」です。"),
            QStringLiteral("このフォルダーに履歴ファイルを置いてください。")};
        if (const QString sample = sampleHistoryPath(); !sample.isEmpty())
            lines << QStringLiteral("初めてのときは、次の見本の履歴をコピーできます。")
                  << QStringLiteral("見本の履歴：") + sample;
        lines << QStringLiteral("置けば、起動し直さなくても、次に「当たれ！！」を押したときに"
                                "読み込みます。");
        return lines.join(u'\n');
    }
    case HistoryErrorKind::CannotOpen:
    case HistoryErrorKind::ReadFailed: {
        const OpenReason &reason = openReason(
            error.kind == HistoryErrorKind::ReadFailed ? ReadProblem::ReadError : error.problem,
            error.fileType);
        return compose(
            QString::fromUtf16(reason.headline),
            {reasonLine(fillIn(reason.reason, {fileName, folderName}), error.systemError),
             fillIn(reason.fix, {fileName, folderName})});
    }
    case HistoryErrorKind::Utf16:
        return compose(
            QStringLiteral("履歴ファイルが UTF-16（Unicode テキスト）で保存されているため、"
                           "読み込めません。"),
            {QStringLiteral("表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直して"
                            "ください。")});
    case HistoryErrorKind::EmptyField:
        return compose(
            QStringLiteral("履歴ファイルの %1\u00A0行目の %2\u00A0列目に、数字がありません。")
                .arg(line, count),
            {QStringLiteral("数字を書き込むか、余分なカンマを消してください。")});
    case HistoryErrorKind::NotAnInteger: {
        if (const auto hidden = error.hiddenCharacter) {
            const QString cause =
                QStringLiteral("履歴ファイルの %1\u00A0行目の欄に、目に見えない文字（%2）が"
                               "あります。")
                    .arg(line, codePointText(*hidden));
            // A control character in the first line: most likely no text file at all.
            if (error.line == 1 && QChar::category(*hidden) == QChar::Other_Control)
                return compose(
                    cause,
                    {QStringLiteral("履歴ファイルがテキスト（CSV）ではない可能性があります。"),
                     QStringLiteral("表計算ソフトのブック（.xlsx）などは、そのままでは読み込め"
                                    "ません。"),
                     QStringLiteral("表計算ソフトで「CSV（コンマ区切り）」を選んで、保存し直して"
                                    "ください。")});
            return compose(cause,
                           {QStringLiteral("その欄を消して、半角数字で書き直してください。")});
        }
        QStringList more;
        if (error.line == 1 && hasLetter(error.text))
            more << QStringLiteral("見出しの行（「本数字1」など）は書かないでください。");
        more << QStringLiteral("数字は半角の整数で書き、カンマで区切ってください。")
             << QStringLiteral("全角の数字・カンマ・空白、小数、引用符（\"）は使えません。");
        return compose(
            QStringLiteral("履歴ファイルの %1\u00A0行目の「%2」は、数字として読めません。")
                .arg(line, error.text),
            more);
    }
    case HistoryErrorKind::OutOfRange:
        return compose(QStringLiteral("履歴ファイルの %1\u00A0行目の「%2」は、読み込める範囲"
                                      "（-32768～32767）の外にあります。")
                           .arg(line, error.text),
                       {QStringLiteral("ロトの当選番号は 1～43 です。"),
                        QStringLiteral("正しい番号に直してください。")});
    case HistoryErrorKind::EndsInsideRecord:
        return compose(
            QStringLiteral("履歴ファイルの最後の回「%1」（%2\u00A0行目）は、数字が "
                           "%3\u00A0個しかありません（1\u00A0回分は 6\u00A0個）。")
                .arg(error.text, line, count),
            outOfStep.isEmpty()
                ? QStringList{QStringLiteral("足りない数字を書き足すか、その回を消してください。")}
                : outOfStep);
    case HistoryErrorKind::TooManyRecords: {
        QStringList more{
            QStringLiteral("%1\u00A0回目の当選番号は、%2\u00A0行目の「%3」から始まります。")
                .arg(shownNumber(error.count + 1), line, error.text)};
        if (outOfStep.isEmpty())
            more << QStringLiteral("古い回（ファイルの先頭の行）から削除してください。");
        else
            more << outOfStep
                 << QStringLiteral("それでも %1\u00A0回分を超えるときは、古い回（ファイルの"
                                   "先頭の行）から削除してください。")
                        .arg(count);
        return compose(
            QStringLiteral("履歴ファイルの当選番号が %1\u00A0回分を超えています。").arg(count),
            more);
    }
    case HistoryErrorKind::TooLarge: {
        constexpr int megabyte = 1 << 20;
        const QString limit = error.count % megabyte == 0
                                  ? shownNumber(error.count / megabyte) + QStringLiteral("\u00A0MB")
                                  : count + QStringLiteral("\u00A0バイト");
        return compose(
            QStringLiteral("履歴ファイルが大きすぎます（%1 を超えています）。").arg(limit),
            {QStringLiteral("読み込めるのは %1\u00A0回分までです。")
                 .arg(shownNumber(HistoryTable::maxRows)),
             QStringLiteral("中身が当選番号の履歴か確かめ、余分な空白や空行を削除してください。")});
    }
    case HistoryErrorKind::TooFewNumbers:
        if (error.count == 0)
            return compose(
                QStringLiteral("履歴ファイルに当選番号が 1\u00A0回分もないため、抽選できません。"),
                {QStringLiteral("1\u00A0行に 1\u00A0回分ずつ、本数字 6\u00A0つを半角数字と"
                                "カンマで書いてください（例：5,10,19,23,29,37）。")});
        return compose(QStringLiteral("履歴ファイルの各回の 1～5\u00A0列目には、異なる数字が "
                                      "%1\u00A0種類しかありません。")
                           .arg(count),
                       {QStringLiteral("見つかった数字：%1").arg(error.text),
                        QStringLiteral("数字が 6\u00A0種類以上になるように、当選番号を書き足して"
                                       "ください。")});
    }
    return compose(QStringLiteral("履歴ファイルを読み込めません。"),
                   {QStringLiteral("原因を取り除いてください。")});
}

} // namespace pikodane
