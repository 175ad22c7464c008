#pragma once

#include "history_store.h"

#include <QList>

namespace history {

// Where the pictures that left memory (or never entered it) are kept: the history store of
// the joined channel.
class OlderPictures
{
public:
    virtual ~OlderPictures() = default;
    // The kept pictures numbered first to last, oldest first; a number not kept is left out.
    virtual QList<StoredPicture> read(int first, int last) = 0;
};

} // namespace history
