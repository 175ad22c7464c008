#include "store_outcome.h"

namespace history {

QString StoreOutcome::text() const
{
    switch (kind) {
    case Opened:
        return QStringLiteral("履歴ファイルを開きました");
    case InUse:
        return QStringLiteral(
            "ほかのテクリチャットが履歴ファイルを使っているので、今回の絵はメモリーにだけ残します");
    case NotWritable:
        return QStringLiteral("履歴ファイルに書き込めないので、今回の絵はメモリーにだけ残します");
    case Recreated:
        return QStringLiteral("履歴ファイルが壊れていたので") + broken_name +
               QStringLiteral("に移し、新しく作りました");
    case WriteFailed:
        return QStringLiteral(
            "履歴ファイルに書き込めなくなったので、これからの絵はメモリーにだけ残します");
    }
    return {};
}

} // namespace history
