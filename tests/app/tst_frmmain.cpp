// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The main window: layout, fonts, menus, shortcuts, clearing and the message box.

#include "appsetup.h"
#include "fonts.h"
#include "frmmain.h"
#include "widgettest.h"
#include "windowdriver.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace pikodane::test;
using namespace Qt::StringLiterals;

namespace {

const QColor yellow(255, 255, 0);

// The names of every control that can take the focus, in tab order.
QStringList focusableControls()
{
    QStringList names{u"cmdatare"_s};
    for (int i = 0; i < 6; ++i)
        names << u"txtnumber_%1"_s.arg(i);
    names << u"txtbikou"_s;
    return names;
}

bool hasJapanese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x3040; });
}

// Where Qt's own Japanese texts live; empty when they are not installed.
QString qtCatalog()
{
    const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_ja.qm"_s;
    return QFile::exists(path) ? path : QString();
}

// A desktop's palette: every role of every group from a few colours, as a colour scheme
// gives them.
QPalette desktopPalette(const QColor &window, const QColor &text, const QColor &base,
                        const QColor &button, const QColor &highlight)
{
    QPalette palette(text, button, button.lighter(130), button.darker(130), button.darker(115),
                     text, Qt::white, base, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::PlaceholderText, text.darker(150));
    return palette;
}

// A desktop's palette for the application and for the classes its theme names (Qt's KDE
// theme gives some classes palettes of their own), for as long as this lives.
class DesktopPalette
{
public:
    explicit DesktopPalette(const QPalette &palette) { apply(palette); }
    ~DesktopPalette() { apply(m_original); }
    DesktopPalette(const DesktopPalette &) = delete;
    DesktopPalette &operator=(const DesktopPalette &) = delete;

private:
    static void apply(const QPalette &palette)
    {
        QApplication::setPalette(palette);
        for (const char *className : {"QPushButton", "QLineEdit", "QLabel", "QWidget"})
            QApplication::setPalette(palette, className);
    }

    QPalette m_original = QApplication::palette();
};

// The client area as it is drawn: each control as the user sees it, the note and two of
// the boxes holding text.
QImage clientLooks(frmmain &window)
{
    window.setNumber(0, u"88"_s);
    window.setNumber(5, u"43"_s);
    window.findChild<QLineEdit *>(u"txtbikou"_s)->setText(u"メモ abc"_s);
    return window.centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

qreal luminance(const QColor &colour)
{
    const auto channel = [](qreal c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isJapaneseGothic(const QString &family)
{
    return family == pikodane::requestedFamily() || pikodane::substituteFamilies().contains(family);
}

} // namespace

class FrmmainTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowFrame();
    void controls_data();
    void controls();
    void tabOrderAndStartFocus();
    void accessibleNames_data();
    void accessibleNames();
    void menus_data();
    void menus();
    void shortcutsFromEveryControl_data();
    void shortcutsFromEveryControl();
    void shortcutsWhileComposing();
    void clearingTouchesNoFile();
    void messageBox();
    void messageLinesStayWhole_data();
    void messageLinesStayWhole();
    void qtTextsAreJapanese();
    void buttonFace_data();
    void buttonFace();
    void twoDigitsShowWhole_data();
    void twoDigitsShowWhole();
    void japaneseInputInTheNote();
    void coloursUnderADesktopPalette_data();
    void coloursUnderADesktopPalette();

private:
    FreshFixture<TemporaryWorkingDirectory> m_workDir;
};

void FrmmainTest::init()
{
    QVERIFY(m_workDir.make());
}

void FrmmainTest::cleanup()
{
    m_workDir.remove();
}

void FrmmainTest::windowFrame()
{
    const auto window = showFreshWindow();
    QCOMPARE(window->objectName(), u"frmmain"_s);
    QCOMPARE(window->windowTitle(), u"pikodane"_s);

    // The client area below the menu bar is 411 x 266 and yellow, and the window is fixed.
    QWidget *client = window->centralWidget();
    QCOMPARE(client->size(), QSize(411, 266));
    QCOMPARE(client->mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
    QVERIFY(client->autoFillBackground());
    QCOMPARE(client->palette().color(QPalette::Window), yellow);
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->height(), window->menuBar()->height() + 266);

    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(39, 38)));
}

void FrmmainTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("yellowBackground");

    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("cmdatare") << u"cmdatare"_s << u"当たれ！！"_s
                              << expectedGeometry()[u"cmdatare"_s] << 15.75 << true << 0 << true;
    for (int i = 0; i < 6; ++i)
        QTest::addRow("txtnumber_%d", i)
            << u"txtnumber_%1"_s.arg(i) << QString() << expectedGeometry()[u"txtnumber_%1"_s.arg(i)]
            << 36.0 << false << left << false;
    QTest::newRow("txtbikou") << u"txtbikou"_s << QString() << expectedGeometry()[u"txtbikou"_s]
                              << 9.0 << false << left << false;
    QTest::newRow("Label1") << u"Label1"_s << u"備考："_s << expectedGeometry()[u"Label1"_s] << 9.0
                            << false << int(Qt::AlignCenter) << true;
}

void FrmmainTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(bool, yellowBackground);

    const auto window = showFreshWindow();
    auto *widget = window->findChild<QWidget *>(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(widget->parentWidget(), window->centralWidget());
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());

    // Every text asks for the Japanese Gothic face and gets it or one of its substitutes.
    QCOMPARE(widget->font().family(), pikodane::requestedFamily());
    QCOMPARE(widget->font().pointSizeF(), pointSize);
    QCOMPARE(widget->font().bold(), bold);
    const QString shownFamily = QFontInfo(widget->font()).family();
    QVERIFY2(isJapaneseGothic(shownFamily), qPrintable(shownFamily));

    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->palette().color(QPalette::Button), yellow);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(edit->text(), text);
        QCOMPARE(int(edit->alignment()), alignment);
        QVERIFY(!edit->isReadOnly());
        // Nothing limits a box: not even QLineEdit's own default of 32767 characters.
        QCOMPARE(edit->maxLength(), std::numeric_limits<int>::max());
        QVERIFY(edit->validator() == nullptr);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(int(label->alignment()), alignment);
    } else {
        QFAIL("unexpected kind of control");
    }
    if (yellowBackground) {
        QVERIFY(widget->autoFillBackground());
        const QPalette::ColorRole role =
            qobject_cast<QPushButton *>(widget) ? QPalette::Button : QPalette::Window;
        QCOMPARE(widget->palette().color(role), yellow);
    }
}

void FrmmainTest::tabOrderAndStartFocus()
{
    const auto window = showFreshWindow();
    const QStringList order = focusableControls();
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());

    // Tab walks the controls in order and comes back round to the button.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i % order.size()]);
    }
    QVERIFY(!window->findChild<QLabel *>(u"Label1"_s)->focusPolicy());
}

void FrmmainTest::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("cmdatare") << u"cmdatare"_s << u"当たれ！！"_s;
    for (int i = 0; i < 6; ++i)
        QTest::addRow("txtnumber_%d", i) << u"txtnumber_%1"_s.arg(i) << u"番号 %1"_s.arg(i + 1);
    QTest::newRow("txtbikou") << u"txtbikou"_s << u"備考"_s;
}

void FrmmainTest::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);

    // What a screen reader is told about each control: a Japanese name that tells the
    // boxes apart, and a description.
    const auto window = showFreshWindow();
    auto *widget = window->findChild<QWidget *>(control);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    const QString description = accessible->text(QAccessible::Description);
    QVERIFY(!description.isEmpty());
    QVERIFY2(std::any_of(description.cbegin(), description.cend(),
                         [](QChar c) { return c.unicode() >= 0x3040; }),
             qPrintable(description));
}

void FrmmainTest::menus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("seve") << u"seve"_s << u"open"_s << u"保存(&S)"_s << QKeySequence(u"Ctrl+S"_s);
    QTest::newRow("rend") << u"rend"_s << u"open"_s << u"pikodaneの終了(&X)"_s << QKeySequence();
    QTest::newRow("kuria") << u"kuria"_s << u"hensyu"_s << u"表示データクリア(&D)"_s
                           << QKeySequence(u"Ctrl+D"_s);
}

void FrmmainTest::menus()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    const auto window = showFreshWindow();

    // The menu bar holds ファイル(&F) and then 編集(&E), nothing else.
    const QList<QAction *> bar = window->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), u"ファイル(&F)"_s);
    QCOMPARE(bar[0]->objectName(), u"open"_s);
    QCOMPARE(bar[1]->text(), u"編集(&E)"_s);
    QCOMPARE(bar[1]->objectName(), u"hensyu"_s);

    auto *parentMenu = window->findChild<QMenu *>(menu);
    QVERIFY(parentMenu != nullptr);
    auto *action = window->findChild<QAction *>(name);
    QVERIFY(action != nullptr);
    QVERIFY(parentMenu->actions().contains(action));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void FrmmainTest::shortcutsFromEveryControl_data()
{
    QTest::addColumn<QString>("focus");
    for (const QString &name : focusableControls())
        QTest::newRow(qPrintable(name)) << name;
}

void FrmmainTest::shortcutsFromEveryControl()
{
    QFETCH(QString, focus);

    const auto window = showFreshWindow();
    for (int i = 0; i < 6; ++i)
        window->setNumber(i, QString::number(10 + i));
    auto *note = window->findChild<QLineEdit *>(u"txtbikou"_s);
    note->setText(u"メモ"_s);

    auto *target = window->findChild<QWidget *>(focus);
    target->setFocus();
    waitForFocus(target);
    QCOMPARE(QApplication::focusWidget(), target);
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        QTest::keyClicks(edit, u"12"_s);

    // Ctrl+D empties every box and the note, wherever the focus is.
    QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(window->number(i), QString());
    QCOMPARE(note->text(), QString());

    // Ctrl+S reaches the save command: with box 0 now empty it says nothing is drawn.
    MessageDriver driver;
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driver.texts(), QStringList{u"保存する番号が抽選されていません。"_s});
    QVERIFY(!QFile::exists(u"seve.txt"_s));
}

void FrmmainTest::shortcutsWhileComposing()
{
    // A Japanese input method may hold uncommitted text in a box when Ctrl+D comes.
    const auto window = showFreshWindow();
    auto *box = window->findChild<QLineEdit *>(u"txtnumber_2"_s);
    box->setFocus();
    waitForFocus(box);
    QCOMPARE(QApplication::focusWidget(), box);
    window->setNumber(0, u"7"_s);
    QInputMethodEvent preedit(u"じゅう"_s, {});
    QApplication::sendEvent(box, &preedit);

    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window->number(0), QString());
    QCOMPARE(window->number(2), QString());
}

void FrmmainTest::clearingTouchesNoFile()
{
    const auto window = showFreshWindow();
    auto *kuria = window->findChild<QAction *>(u"kuria"_s);
    auto *note = window->findChild<QLineEdit *>(u"txtbikou"_s);

    // Clearing twice: boxes already empty stay empty.
    for (int round = 0; round < 2; ++round) {
        if (round == 0) {
            for (int i = 0; i < 6; ++i)
                window->setNumber(i, QString::number(i + 1));
            note->setText(u"a,b"_s);
        }
        kuria->trigger();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(window->number(i), QString());
        QCOMPARE(window->note(), QString());
    }
    QCOMPARE(QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void FrmmainTest::messageBox()
{
    const auto window = showFreshWindow();
    MessageDriver driver;
    window->showMessage(u"テストの知らせ"_s);

    QCOMPARE(driver.messages().size(), 1);
    const SeenMessage &seen = driver.messages().first();
    QCOMPARE(seen.title, u"pikodane"_s);
    QCOMPARE(seen.text, u"テストの知らせ"_s);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QVERIFY(seen.modal);
}

void FrmmainTest::messageLinesStayWhole_data()
{
    QTest::addColumn<QString>("text");
    // Japanese breaks between any two characters, so a box that wraps its text at a
    // width of its own breaks verbs and folder names apart. The program breaks its
    // messages itself, one sentence or one path a line.
    QTest::newRow("long sentence")
        << u"ログファイルの名前が通常のファイルではなく端末などのデバイスを指しているため、"
           "保存できませんでした。\nログファイルは変更されていません。"_s;
    QTest::newRow("path of Japanese folder names")
        << u"履歴ファイルを開けません。\nファイル：/home/利用者/とても長い名前のフォルダー/"
           "さらに長い名前のサブフォルダー/ロト6の予想/data/zenhonsuji.csv"_s;
}

void FrmmainTest::messageLinesStayWhole()
{
    QFETCH(QString, text);
    const auto window = showFreshWindow();
    MessageDriver driver;
    window->showMessage(text);

    QCOMPARE(driver.messages().size(), 1);
    QCOMPARE(driver.messages().first().text, text);
    QVERIFY2(driver.messages().first().brokenLines.isEmpty(),
             qPrintable(driver.messages().first().brokenLines.join(u"\n"_s)));
}

void FrmmainTest::qtTextsAreJapanese()
{
    // The interface is Japanese only, so Qt's own texts are Japanese under any locale
    // (the tests run under C.UTF-8).
    const QString catalog = qtCatalog();
    if (catalog.isEmpty())
        QSKIP(
            "Qt's Japanese catalog qtbase_ja.qm is not installed (Debian: qt6-translations-l10n)");

    const auto window = showFreshWindow();
    const std::unique_ptr<QMenu> menu(
        window->findChild<QLineEdit *>(u"txtnumber_0"_s)->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    QVERIFY(texts.size() >= 5);
    for (const QString &text : texts)
        QVERIFY2(hasJapanese(text), qPrintable(texts.join(u" | "_s)));

    // The message box's button says what the catalog says.
    QTranslator translator;
    QVERIFY(translator.load(catalog));
    const QString ok = translator.translate("QPlatformTheme", "OK");
    QVERIFY(!ok.isEmpty());
    MessageDriver driver;
    window->showMessage(u"テストの知らせ"_s);
    QCOMPARE(driver.messages().size(), 1);
    QCOMPARE(driver.messages().first().okText, ok);
}

void FrmmainTest::buttonFace_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : {u"Fusion"_s, u"Windows"_s})
        if (QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
            QTest::newRow(qPrintable(style)) << style;
}

void FrmmainTest::buttonFace()
{
    QFETCH(QString, style);

    const std::unique_ptr<QStyle> ownStyle(QStyleFactory::create(style));
    QVERIFY(ownStyle != nullptr);
    const auto window = showFreshWindow();
    auto *button = window->findChild<QPushButton *>(u"cmdatare"_s);
    button->setStyle(ownStyle.get());

    const ButtonLooks looks = grabButtonLooks(*window);
    for (const auto &[state, image] :
         {std::pair{"resting", looks.resting}, std::pair{"focused", looks.focused},
          std::pair{"pressed", looks.pressed}}) {
        const QStringList problems = buttonFaceProblems(image, *button);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(u"%1: %2"_s.arg(QLatin1String(state), problems.join(u"; "_s))));
    }
    // The focus mark and the pressed look both show.
    QVERIFY(looks.focused != looks.resting);
    QVERIFY(looks.pressed != looks.resting);
    QVERIFY(looks.pressed != looks.focused);
    button->setStyle(nullptr);
}

void FrmmainTest::twoDigitsShowWhole_data()
{
    // The program's own face, and every installed substitute in its place.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QStringList families{pikodane::requestedFamily()};
    for (const QString &family : pikodane::substituteFamilies())
        if (QFontDatabase::hasFamily(family))
            families << family;
    for (const QString &family : families)
        for (const QString &text : {u"43"_s, u"88"_s, u"-9"_s, u"10"_s})
            QTest::addRow("%s %s", qPrintable(family), qPrintable(text)) << family << text;
}

void FrmmainTest::twoDigitsShowWhole()
{
    QFETCH(QString, family);
    QFETCH(QString, text);

    const auto window = showFreshWindow();
    auto *box = window->findChild<QLineEdit *>(u"txtnumber_5"_s);
    QFont font = box->font();
    font.setFamily(family);
    box->setFont(pikodane::fitTwoDigits(font, *box));
    QCOMPARE(box->font().pointSizeF(), 36.0);
    box->setText(text);
    box->setFocus();
    waitForFocus(box);
    QCOMPARE(QApplication::focusWidget(), box);

    // With the cursor at the start and then at the end, the cursor moves by the full
    // width of the text: the box never scrolled part of it out of view.
    const auto cursorX = [box](int position) {
        box->setCursorPosition(position);
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int start = cursorX(0);
    const int end = cursorX(int(text.size()));
    const QFontMetrics metrics(box->font());
    QCOMPARE(end - start, metrics.horizontalAdvance(text));

    // The glyphs and the cursor after them lie inside the frame of the box.
    const QRect inside = box->rect().adjusted(1, 1, -1, -1);
    const QRect glyphs = metrics.boundingRect(text).translated(start, 0);
    QVERIFY2(glyphs.left() >= inside.left() && glyphs.right() <= inside.right() &&
                 end <= inside.right(),
             qPrintable(u"text %1..%2, cursor %3, room %4..%5"_s.arg(glyphs.left())
                            .arg(glyphs.right())
                            .arg(end)
                            .arg(inside.left())
                            .arg(inside.right())));
    QVERIFY2(metrics.height() <= inside.height(), qPrintable(QString::number(metrics.height())));
}

void FrmmainTest::japaneseInputInTheNote()
{
    const auto window = showFreshWindow();
    auto *note = window->findChild<QLineEdit *>(u"txtbikou"_s);
    note->setFocus();
    waitForFocus(note);
    QCOMPARE(QApplication::focusWidget(), note);

    // An input method first shows the reading, then commits the converted text.
    QInputMethodEvent preedit(u"きょうのよそう"_s, {});
    QApplication::sendEvent(note, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(u"今日の予想"_s);
    QApplication::sendEvent(note, &commit);
    QCOMPARE(window->note(), u"今日の予想"_s);
}

void FrmmainTest::coloursUnderADesktopPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("changesWhileShown");

    const QList<std::pair<const char *, QPalette>> palettes{
        // KDE's Breeze Dark, as Qt's KDE theme reads it from kdeglobals.
        {"Breeze Dark",
         desktopPalette(QColor(32, 35, 38), QColor(252, 252, 252), QColor(20, 22, 24),
                        QColor(41, 44, 48), QColor(61, 174, 233))},
        // GTK's dark Adwaita, through Qt's GTK theme.
        {"Adwaita dark",
         desktopPalette(QColor(53, 53, 53), QColor(240, 240, 240), QColor(45, 45, 45),
                        QColor(53, 53, 53), QColor(21, 83, 158))},
        // Windows in dark mode, as Qt follows it.
        {"Windows dark", desktopPalette(QColor(30, 30, 30), Qt::white, QColor(45, 45, 45),
                                        QColor(60, 60, 60), QColor(0, 120, 215))},
        // A high-contrast scheme: white and yellow on black.
        {"high contrast",
         desktopPalette(Qt::black, Qt::white, Qt::black, Qt::black, QColor(255, 255, 0))},
    };
    for (const auto &[name, palette] : palettes) {
        QTest::addRow("%s at start", name) << palette << false;
        QTest::addRow("%s chosen while shown", name) << palette << true;
    }
}

void FrmmainTest::coloursUnderADesktopPalette()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, changesWhileShown);

    // The client area as it is drawn under the palette the tests start with, Qt's own
    // light one.
    const QImage expected = clientLooks(*showFreshWindow());

    std::unique_ptr<frmmain> window;
    if (changesWhileShown)
        window = showFreshWindow();
    const DesktopPalette desktop(palette);
    if (!changesWhileShown)
        window = showFreshWindow();
    QCoreApplication::processEvents();
    const QImage shown = clientLooks(*window);

    // Black text on the yellow ground and face, black text in the white boxes.
    const auto role = [&window](const QString &name, QPalette::ColorRole colourRole) {
        return window->findChild<QWidget *>(name)->palette().color(colourRole);
    };
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    QCOMPARE(role(u"client"_s, QPalette::Window), yellow);
    QCOMPARE(role(u"cmdatare"_s, QPalette::Button), yellow);
    QCOMPARE(role(u"cmdatare"_s, QPalette::ButtonText), black);
    QCOMPARE(role(u"Label1"_s, QPalette::Window), yellow);
    QCOMPARE(role(u"Label1"_s, QPalette::WindowText), black);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(role(u"txtnumber_%1"_s.arg(i), QPalette::Base), white);
        QCOMPARE(role(u"txtnumber_%1"_s.arg(i), QPalette::Text), black);
    }
    QCOMPARE(role(u"txtbikou"_s, QPalette::Base), white);
    QCOMPARE(role(u"txtbikou"_s, QPalette::Text), black);
    QVERIFY(contrast(role(u"cmdatare"_s, QPalette::ButtonText), yellow) >= 4.5);

    // And every pixel of the client area as under Qt's light palette.
    QCOMPARE(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    QVERIFY2(differing == 0, qPrintable(u"%1 pixels differ"_s.arg(differing)));
}

PIKODANE_WIDGET_TEST_MAIN(FrmmainTest)

#include "tst_frmmain.moc"
