// Helpers over the battle scene's object lists, shared by its source files.
#pragma once

#include "zarnex/data/RefList.h"

namespace zx {

// Drops the entries `gone` picks, taking each off its parent node; the list keeps its order.
template <class T, class Pred>
void sweep(RefList<T>& list, Pred gone) {
    RefList<T> kept;
    for (T* item : list) {
        if (gone(item)) {
            item->removeFromParent();
        } else {
            kept.push_back(item);
        }
    }
    list.swap(kept);
}

}  // namespace zx
