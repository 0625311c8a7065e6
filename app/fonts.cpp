// SPDX-FileCopyrightText: 2026 pikodane developers
// SPDX-License-Identifier: MIT

#include "fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace pikodane {

QString requestedFamily()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

QFont japaneseFont(qreal pointSize, bool bold)
{
    QFont font(requestedFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QStringList substituteFamilies()
{
    return {
        QStringLiteral("MS PGothic"),       // the same face under its English name
        QStringLiteral("IPAPGothic"),       // fonts-ipafont-gothic
        QStringLiteral("IPA Pゴシック"),    // its Japanese name
        QStringLiteral("VL PGothic"),       // fonts-vlgothic
        QStringLiteral("Noto Sans CJK JP"), // fonts-noto-cjk
        QStringLiteral("Source Han Sans JP"),
        QStringLiteral("TakaoPGothic"),
        QStringLiteral("Meiryo"),
        QStringLiteral("Yu Gothic UI"),
    };
}

QFont fitTwoDigits(const QFont &font, const QLineEdit &box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    const QMargins textMargins = box.textMargins();
    // QLineEdit keeps two pixels either side of its text, and one for the cursor.
    constexpr int innerMargins = 2 * 2 + 1;
    const int room =
        box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box).width() -
        textMargins.left() - textMargins.right() - innerMargins;

    QFont fitted = font;
    fitted.setStretch(QFont::Unstretched);
    int widest = 0;
    const QFontMetrics metrics(fitted);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QString(2, QChar(digit))));
    if (widest > room && widest > 0)
        fitted.setStretch(std::max(1, room * 100 / widest));
    return fitted;
}

void installFonts()
{
    QFont::insertSubstitutions(requestedFamily(), substituteFamilies());
    QFont base(requestedFamily(), 9);
    base.setStyleHint(QFont::SansSerif);
    QApplication::setFont(base);
}

} // namespace pikodane
