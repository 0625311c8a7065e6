// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The window at a screen scale factor other than 1 (QT_SCALE_FACTOR, set by CTest): the
// layout stays in device-independent pixels, and text and icon are drawn at the
// screen's own resolution.

#include "appsetup.h"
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

PIKODANE_WIDGET_TEST_MAIN(HighDpiTest)

#include "tst_highdpi.moc"
