// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

// The detail a message adds to its own Japanese reason: the system's text where that is
// Japanese, otherwise the error's name, so that no English sentence reaches the user. The
// same executable runs under several locales (see CMakeLists.txt); each run checks what
// its own locale must give.

#include "systemerror.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <clocale>

using namespace Qt::StringLiterals;

namespace {

bool hasJapanese(const QString &text)
{
    return std::ranges::any_of(text, [](QChar ch) {
        const QChar::Script script = ch.script();
        return script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
               script == QChar::Script_Han;
    });
}

} // namespace

class SystemErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void detailIsJapaneseOrTheName_data();
    void detailIsJapaneseOrTheName();
};

void SystemErrorTest::detailIsJapaneseOrTheName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("EACCES") << EACCES << u"EACCES"_s;
    QTest::newRow("ENOSPC") << ENOSPC << u"ENOSPC"_s;
    QTest::newRow("ELOOP") << ELOOP << u"ELOOP"_s;
    QTest::newRow("EFBIG") << EFBIG << u"EFBIG"_s;
    QTest::newRow("unnamed") << 4095 << u"4095"_s;
}

void SystemErrorTest::detailIsJapaneseOrTheName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(pikodane::systemErrorName(code), name);

    const QByteArray expected = qgetenv("PIKODANE_EXPECT_DETAIL");
    // QCoreApplication took the locale from the environment; "C" means it is not installed.
    if (expected != "name" && qstrcmp(std::setlocale(LC_MESSAGES, nullptr), "C") == 0)
        QSKIP("the ja_JP.UTF-8 locale is not installed (scripts/test generates it)");
    const QString detail = pikodane::systemErrorDetail(code);
    if (expected == "name") {
        QCOMPARE(detail, name);
    } else if (expected == "japanese" && code != 4095) {
        QVERIFY2(hasJapanese(detail), qPrintable(detail));
    } else {
        QVERIFY2(detail == name || hasJapanese(detail), qPrintable(detail));
    }
}

QTEST_GUILESS_MAIN(SystemErrorTest)
#include "tst_systemerror.moc"
