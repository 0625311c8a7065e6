#include "draw/drawcommand.h"

#include <QDir>

namespace pikodane {

QString historyFilePath()
{
    return QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("data/zenhonsuji.csv")));
}

std::optional<QString> drawCommand(HistoryTable &, qint16 &, NumberBoxes &, UniformRandom &,
                                   const QString &)
{
    return QStringLiteral("未実装");
}

} // namespace pikodane
