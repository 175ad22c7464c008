#pragma once

#include <QString>
#include <QStringList>

namespace history {

// Regroups a stored picture string into payloads of whole chunks, each under 400 characters
// and within the payload budget, except a longer chunk, which goes alone; blank payloads are
// left out.
QStringList regroup_picture(const QString& stored, int budget);

} // namespace history
