#pragma once

#include <QString>
#include <QStringList>

// Every entry below folder, hidden ones too, as sorted paths relative to it.
QStringList entries_below(const QString& folder);
