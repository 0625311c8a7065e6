// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appsetup.h"

#include "fonts.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QStyleFactory>
#include <QTranslator>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pikodane {

namespace {

// What Qt said while the application was being made, to pass on once it is made.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage> &heldMessages()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

// Whether the user reads Japanese messages: the locale for messages, as POSIX picks it
// (LC_ALL, then LC_MESSAGES, then LANG), is Japanese.
bool japaneseLocale()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value.startsWith("ja");
    }
    return false;
}

// Lines for standard error, each after the program's name. Where the locale is not
// Japanese, the terminal may not be able to show Japanese at all (the Linux console, a
// remote session from a machine without Japanese fonts), so one English line follows
// that says the same in short; under a Japanese locale only Japanese is printed.
QByteArray terminalLines(const QStringList &japanese, const char *english)
{
    QString text;
    for (const QString &line : japanese)
        text += QStringLiteral("pikodane: ") + line + u'\n';
    if (!japaneseLocale())
        text += QStringLiteral("pikodane: ") + QString::fromUtf8(english) + u'\n';
    return text.toLocal8Bit();
}

// A display variable as the notice names it: 「DISPLAY は「:0」」, or 「未設定」.
QString displayText(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    return QString::fromLatin1(variable) +
           (value.isEmpty() ? QStringLiteral(" は未設定") : QStringLiteral(" は「%1」").arg(value));
}

// The notice that no display could be opened, naming the displays that the environment
// asked for: two Japanese lines, and the English one where the locale is not Japanese.
QByteArray noDisplayNotice()
{
    return terminalLines(
        {QStringLiteral("画面に接続できないため、起動できませんでした（%1、%2）。")
             .arg(displayText("DISPLAY"), displayText("WAYLAND_DISPLAY")),
         QStringLiteral("デスクトップ画面で開いた端末（ターミナル）から起動してください。")},
        "cannot open a display; start it from a terminal in a desktop session.");
}

// Why Qt could not open a platform, as its messages while it tried tell: a platform
// plugin that is not installed, one that was found but could not be loaded, or (neither)
// a display that could not be reached.
struct PlatformFailure
{
    QString missingPlugin;
    QString brokenPlugin;
};

PlatformFailure platformFailure(const QStringList &texts)
{
    static const QRegularExpression missing(
        QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression unloadable(
        QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)")re"));
    PlatformFailure failure;
    // A plugin that loaded but found no display says so before Qt reports it unloadable.
    bool displayRefused = false;
    for (const QString &text : texts) {
        if (text.contains(QLatin1String("could not connect to display")) ||
            text.contains(QLatin1String("Failed to create wl_display"))) {
            displayRefused = true;
        } else if (const auto found = missing.match(text); found.hasMatch()) {
            const QString name = found.captured(1);
            // Qt's Wayland plugin is the one a Wayland session needs and may lack.
            if (failure.missingPlugin.isEmpty() || name.startsWith(QLatin1String("wayland")))
                failure.missingPlugin = name;
        } else if (const auto loaded = unloadable.match(text); loaded.hasMatch()) {
            if (!displayRefused && failure.brokenPlugin.isEmpty())
                failure.brokenPlugin = loaded.captured(1);
            displayRefused = false;
        }
    }
    return failure;
}

// The notice that Qt has no platform plugin to open a window with, where that is why it
// could not start: which plugin, and the package that brings it where the program can
// tell; Qt's own lines follow it. Empty where every plugin Qt tried loaded.
QByteArray pluginNotice(const PlatformFailure &failure)
{
    if (failure.missingPlugin.startsWith(QLatin1String("wayland")))
        return terminalLines(
            {QStringLiteral("Wayland 用の Qt のプラグインがないため、起動できませんでした。"),
             QStringLiteral("Debian では、パッケージ qt6-wayland をインストールしてください。")},
            "cannot start: Qt's Wayland plugin is missing (Debian: install qt6-wayland).");
    const bool missing = !failure.missingPlugin.isEmpty();
    const QString plugin = missing ? failure.missingPlugin : failure.brokenPlugin;
    if (plugin.isEmpty())
        return {};
    const QString folder = QDir::toNativeSeparators(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                                    QStringLiteral("/platforms"));
    const QByteArray english =
        QStringLiteral("cannot start: Qt's platform plugin \"%1\" %2; Qt's own lines follow.")
            .arg(plugin,
                 missing ? QStringLiteral("is missing") : QStringLiteral("cannot be loaded"))
            .toUtf8();
    return terminalLines(
        {(missing ? QStringLiteral("Qt の画面用のプラグイン「%1」が見つからないため、"
                                   "起動できませんでした。")
                  : QStringLiteral("Qt の画面用のプラグイン「%1」を読み込めないため、"
                                   "起動できませんでした。"))
             .arg(plugin),
         QStringLiteral("探したフォルダー：") + folder,
         QStringLiteral("理由は、このあとに続く Qt のメッセージ（英語）のとおりです。")},
        english.constData());
}

// Qt reports a platform it cannot open as a fatal message, and aborts after it. Where a
// platform plugin is missing or broken, the notice says so and Qt's own lines follow it;
// otherwise no display could be reached, which the notice says, and Qt's lines, which
// speak of plugins, are left out.
void holdWhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages().push_back({type, QByteArray(context.category), text});
        return;
    }
    QStringList texts;
    for (const HeldMessage &message : heldMessages())
        texts << message.text;
    texts << text;
    const QByteArray notice = pluginNotice(platformFailure(texts));
    if (notice.isEmpty()) {
        std::fputs(noDisplayNotice().constData(), stderr);
    } else {
        std::fputs(notice.constData(), stderr);
        const auto print = [](QtMsgType held, const QMessageLogContext &where,
                              const QString &line) {
            QByteArray bytes = qFormatLogMessage(held, where, line).toLocal8Bit();
            while (bytes.endsWith('\n'))
                bytes.chop(1);
            std::fprintf(stderr, "%s\n", bytes.constData());
        };
        for (const HeldMessage &message : heldMessages())
            print(message.type,
                  QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                  message.text);
        print(type, context, text);
    }
    std::fflush(stderr);
    std::_Exit(1);
}

// Installs Qt's own Japanese texts (context menus, standard buttons, Qt's error texts)
// from where QLibraryInfo says Qt's translations are, whatever the locale: the interface
// is Japanese only. False, and Qt's texts stay English, when the catalog is missing.
bool installQtJapanese()
{
    // qtbase_ja holds the texts of Qt's Core, Gui and Widgets, all the modules pikodane
    // uses; qt_ja only names it and the catalogs of modules pikodane does not use, and
    // QTranslator refuses qt_ja as a whole where one of those is missing.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

std::unique_ptr<QApplication> openApplication(const char *programName)
{
    // QApplication keeps these for as long as it lives.
    static QByteArray name(programName != nullptr ? programName : "pikodane");
    static int argc = 1;
    static std::array<char *, 2> argv{name.data(), nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(holdWhileOpening);
    auto app = std::make_unique<QApplication>(argc, argv.data());
    qInstallMessageHandler(previous);
    for (const HeldMessage &message : heldMessages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    heldMessages().clear();
    return app;
}

void setupApplication()
{
    QApplication::setApplicationName(QStringLiteral("pikodane"));
    QApplication::setApplicationVersion(QStringLiteral(PIKODANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("pikodane"));
    // The 39 x 38 icon, and the same drawing at twice the size for high-density screens.
    QIcon icon;
    icon.addFile(QStringLiteral(":/pikodane/pikodane.png"));
    icon.addFile(QStringLiteral(":/pikodane/pikodane-78.png"));
    QApplication::setWindowIcon(icon);

    if (!installQtJapanese()) {
        const QString folder =
            QDir::toNativeSeparators(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        const QByteArray warning = terminalLines(
            {QStringLiteral(
                 "Qt の日本語の訳（qtbase_ja.qm）が見つからないため、右クリックのメニュー"
                 "などは英語で表示されます。"),
             QStringLiteral("探したフォルダー：") + folder,
             QStringLiteral(
                 "Debian では、パッケージ qt6-translations-l10n をインストールしてください。")},
            "Qt's Japanese catalog qtbase_ja.qm is missing; Qt's own texts stay English "
            "(Debian: install qt6-translations-l10n).");
        qWarning("%s", warning.chopped(1).constData());
    }

    // Fusion draws the yellow background and the boxes from the palette on every platform
    // alike; the button paints itself.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    installFonts();
}

} // namespace pikodane
