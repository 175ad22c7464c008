/*
 * Turns an outcome into its one line for the user, translated when called; the Japanese source
 * text itself shows where no translation is installed.
 */
#include "store_outcome.h"

#include <QCoreApplication>

namespace history {

QString StoreOutcome::text() const
{
    switch (kind) {
    case Opened:
        return QCoreApplication::translate("StoreOutcome", "履歴ファイルを開きました");
    case InUse:
        return QCoreApplication::translate(
            "StoreOutcome",
            "ほかのテクリチャットが履歴ファイルを使っているので、今回の絵はメモリーにだけ残します");
    case NotWritable:
        return QCoreApplication::translate(
            "StoreOutcome", "履歴ファイルに書き込めないので、今回の絵はメモリーにだけ残します");
    case Recreated:
        return QCoreApplication::translate("StoreOutcome",
                                           "履歴ファイルが壊れていたので%1に移し、新しく作りました")
            .arg(broken_name);
    case WriteFailed:
        return QCoreApplication::translate(
            "StoreOutcome",
            "履歴ファイルに書き込めなくなったので、これからの絵はメモリーにだけ残します");
    }
    // Reached only with a value outside the enum; as the switch has no default, a compiler can
    // warn about a new Kind left without a text.
    return {};
}

} // namespace history
