#pragma once

#include <QString>
#include <QStringList>

namespace history {

// Regroups a stored picture string into payloads of whole chunks, each under 400 characters
// except a chunk of 400 or more, which goes alone; blank payloads are left out.
QStringList regroup_picture(const QString& stored);

} // namespace history
