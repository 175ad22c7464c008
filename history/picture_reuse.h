#pragma once

#include <QString>
#include <QStringList>

namespace history {

// Regroups a stored picture string into payloads that receivers, filing each as a piece,
// replay as the stored string replays: whole pieces joined in order, each payload under 400
// characters and within the budget, except a longer piece that fits, which goes alone; a piece
// longer than the budget is cut to fit. A piece whose last step reads into its separator ends
// its payload. Payloads receivers would not file are left out.
QStringList regroup_picture(const QString& stored, int budget);

} // namespace history
