#include "drawlog/savecommand.h"

#include <QDir>

namespace pikodane {

QString logFilePath() { return QDir::current().filePath(QStringLiteral("seve.txt")); }

std::optional<QString> saveCommand(const std::array<QString, 6> &boxes, const QString &,
                                   const QDateTime &, const QString &)
{
    if (boxes[0].isEmpty())
        return QStringLiteral("保存する番号が抽選されていません。");
    return QStringLiteral("未実装");
}

} // namespace pikodane
