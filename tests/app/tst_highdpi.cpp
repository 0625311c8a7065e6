// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The window at a screen scale factor other than 1 (QT_SCALE_FACTOR, set by CTest): the
// layout stays in device-independent pixels, and text and icon are drawn at the
// screen's own resolution.

#include "appsetup.h"
#include "historyload.h"
#include "historymessages.h"
#include "widgettest.h"
#include "windowdriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace pikodane::test;
using namespace Qt::StringLiterals;

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutInDeviceIndependentPixels();
    void sharpIconAndText();
    void flatButtonFace();
    void longMessagesAreWhole_data();
    void longMessagesAreWhole();
};

namespace {

qreal expectedRatio()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble();
}

} // namespace

void HighDpiTest::layoutInDeviceIndependentPixels()
{
    const auto window = showFreshWindow();
    QCOMPARE(window->devicePixelRatio(), expectedRatio());
    QCOMPARE(window->centralWidget()->size(), QSize(411, 266));
    QCOMPARE(window->height(), window->menuBar()->height() + 266);

    const QMap<QString, QRect> layout = expectedGeometry();
    for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
        auto *control = window->findChild<QWidget *>(it.key());
        QVERIFY2(control != nullptr, qPrintable(it.key()));
        QCOMPARE(control->geometry(), it.value());
    }
}

void HighDpiTest::sharpIconAndText()
{
    const auto window = showFreshWindow();
    const qreal ratio = expectedRatio();

    // The icon comes from an image drawn for the screen's resolution, never one scaled up.
    const QPixmap icon = QApplication::windowIcon().pixmap(QSize(39, 38), ratio);
    QCOMPARE(icon.deviceIndependentSize().toSize(), QSize(39, 38));
    QVERIFY2(icon.width() >= int(39 * ratio), qPrintable(QString::number(icon.width())));

    // The window is painted with one device pixel per screen pixel, so text is not
    // stretched from a smaller image.
    window->setNumber(0, u"43"_s);
    const QPixmap shot = window->grab();
    QCOMPARE(shot.devicePixelRatio(), ratio);
    QCOMPARE(shot.size(), (QSizeF(window->size()) * ratio).toSize());
}

void HighDpiTest::flatButtonFace()
{
    // The button's frame reaches its edges and its face stays flat at every scale.
    const auto window = showFreshWindow();
    const ButtonLooks looks = grabButtonLooks(*window);
    const auto *button = window->findChild<QPushButton *>(u"cmdatare"_s);
    QCOMPARE(looks.resting.devicePixelRatio(), expectedRatio());
    for (const QImage &image : {looks.resting, looks.focused, looks.pressed}) {
        const QStringList problems = buttonFaceProblems(image, *button);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }
}

void HighDpiTest::longMessagesAreWhole_data()
{
    QTest::addColumn<QString>("text");

    // The longest messages, with a deep path of Japanese folder names: at scale 2 they are
    // wider than the screen, and taller.
    using namespace pikodane;
    const QString path = u"/home/利用者/とても長い名前のフォルダー/さらに長い名前のサブフォルダー/"
                         u"ロト6の予想/二〇二六年の当選番号/data/zenhonsuji.csv"_s;
    QTest::newRow("missing history")
        << historyErrorMessage(HistoryError{HistoryErrorKind::Missing, 0, {}, 0}, path);
    HistoryError shifted{HistoryErrorKind::TooManyRecords, 202, u"30"_s, 201};
    shifted.unevenLine = 4;
    shifted.unevenLineCount = 7;
    QTest::newRow("too many records, out of step") << historyErrorMessage(shifted, path);
    HistoryError binary{HistoryErrorKind::NotAnInteger, 1, u"PK\uFFFD\uFFFD"_s, 1};
    binary.hiddenCharacter = U'\u0003';
    QTest::newRow("not a text file") << historyErrorMessage(binary, path);
    // Taller than any screen: the text scrolls, and OK stays in reach.
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << u"%1 行目：履歴ファイルの見本の行です。"_s.arg(i);
    QTest::newRow("taller than the screen") << lines.join(u'\n');
}

void HighDpiTest::longMessagesAreWhole()
{
    QFETCH(QString, text);
    const auto window = showFreshWindow();
    MessageDriver driver;
    window->showMessage(text);

    QCOMPARE(driver.messages().size(), 1);
    QCOMPARE(driver.messages().first().text, text);
    QVERIFY2(driver.messages().first().outOfReach.isEmpty(),
             qPrintable(driver.messages().first().outOfReach.join(u"; "_s)));
}

PIKODANE_WIDGET_TEST_MAIN(HighDpiTest)

#include "tst_highdpi.moc"
