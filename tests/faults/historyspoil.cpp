// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "historyspoil.h"

#include "windowdriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pikodane::test {

namespace {

// The six boxes hold six different numbers that the example history holds.
bool showsADraw(const frmmain &window)
{
    QSet<int> numbers;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        // An empty box or other text that is not a number leaves ok false, so one undrawn box is
        // enough to answer no.
        const int n = window.number(i).toInt(&ok);
        if (!ok || n < 1 || n > 43)
            return false;
        numbers.insert(n);
    }
    // The set drops repeats: 5, 5, 12, 20, 31 and 43 give a size of 5, which is no draw.
    return numbers.size() == 6;
}

} // namespace

WorkingFolderWithHistory::WorkingFolderWithHistory()
{
    m_valid =
        m_folder.isValid() && QDir().mkdir(u"data"_s) && writeFile(historyPath, exampleHistory());
}

WorkingFolderWithHistory::~WorkingFolderWithHistory()
{
    // This body runs before the members are destroyed, so a history made unreadable or read-only
    // is writable again before m_folder goes.
    QFile::setPermissions(historyPath, QFile::ReadOwner | QFile::WriteOwner);
}

// checkSpoiledHistory() fetches these columns by name and type, so both must stay in step with it.
void addSpoilColumns()
{
    QTest::addColumn<std::function<bool()>>("spoil");
    QTest::addColumn<QStringList>("expected");
}

void checkSpoiledHistory()
{
    QFETCH(std::function<bool()>, spoil);
    QFETCH(QStringList, expected);
    const WorkingFolderWithHistory folder;
    QVERIFY(folder.isValid());
    drawSpoilDrawMend(spoil, expected);
}

void drawSpoilDrawMend(const std::function<bool()> &spoil, const QStringList &expected)
{
    const auto window = showFreshWindow();
    auto *button = window->findChild<QPushButton *>(u"cmdatare"_s);
    window->findChild<QLineEdit *>(u"txtbikou"_s)->setText(u"今週のメモ"_s);
    MessageDriver driver;

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(showsADraw(*window), qPrintable(shownTexts(*window).join(u' ')));
    QCOMPARE(driver.texts(), QStringList());
    // Taken after a good draw, so the comparison below shows that the failed click changed none of
    // these texts.
    const QStringList before = shownTexts(*window);

    QVERIFY(spoil());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(driver.messages().size(), 1);
    const QString message = driver.texts().first();
    const QString file = QDir::toNativeSeparators(QDir::current().absoluteFilePath(historyPath));
    QVERIFY2(message.startsWith(u"履歴ファイル"_s), qPrintable(message));
    QVERIFY2(message.contains(u"\nファイル："_s + file + u"\n"_s), qPrintable(message));
    for (const QString &part : expected)
        QVERIFY2(message.contains(part), qPrintable(message + u" lacks "_s + part));
    QCOMPARE(shownTexts(*window), before);

    // The program goes on: once the file is good again, the next click draws.
    QFileInfo info(historyPath);
    // isDir() follows links, so a link to a folder is sent to the other branch, which removes the
    // link and not its target. The spoiling must leave something at this path, as removing a
    // missing file fails the test.
    if (info.isDir() && !info.isSymLink())
        QVERIFY(QDir(historyPath).removeRecursively());
    else if (!info.isFile() || info.isSymLink()) // a pipe would block the writing below
        QVERIFY(QFile::remove(historyPath));
    QFile::setPermissions(historyPath, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(writeFile(historyPath, exampleHistory()));
    // Without this, the numbers of the first draw would satisfy showsADraw() even if the last
    // click did nothing.
    for (int i = 0; i < 6; ++i)
        window->setNumber(i, QString());
    QTest::mouseClick(button, Qt::LeftButton);
    // Still the one message from the spoiled click: the mended draw added none.
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(showsADraw(*window), qPrintable(shownTexts(*window).join(u' ')));
}

} // namespace pikodane::test
