// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "appsetup.h"

#include "fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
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

QString displayName(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QStringLiteral("なし") : value;
}

// The line, in Japanese and then in English, that says no display could be opened, naming
// the displays that the environment asked for.
QString noDisplayMessage()
{
    const QString display = displayName("DISPLAY");
    const QString wayland = displayName("WAYLAND_DISPLAY");
    return QStringLiteral("pikodane: 画面に接続できないため、起動できませんでした"
                          "（DISPLAY：%1、WAYLAND_DISPLAY：%2）。"
                          "デスクトップの中の端末から起動してください。\n"
                          "pikodane: cannot open a display; start it from a desktop session.\n")
        .arg(display, wayland);
}

// Qt reports a platform it cannot open as a fatal message, and aborts after it.
void holdWhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs(noDisplayMessage().toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages().push_back({type, QByteArray(context.category), text});
}

// Installs Qt's own Japanese texts (context menus, standard buttons, Qt's error texts)
// from where QLibraryInfo says Qt's translations are, whatever the locale: the interface
// is Japanese only. False, and Qt's texts stay English, when the catalog is missing.
bool installQtJapanese()
{
    // "qt_ja" is the catalog of all of Qt's modules: on Debian a small file that pulls in
    // qtbase_ja (qt6-translations-l10n), on Windows the one file windeployqt merges.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qt_ja"),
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

    if (!installQtJapanese())
        qWarning("pikodane: Qt's Japanese catalog qt_ja.qm is missing from %s; Qt's own texts "
                 "stay English (Debian: install qt6-translations-l10n)",
                 qUtf8Printable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));

    // Fusion draws the yellow background and the boxes from the palette on every platform
    // alike; the button paints itself.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    installFonts();
}

} // namespace pikodane
