#pragma once
// A list of the thread's kept for its capacity: empty when taken, emptied
// and given back at the end of the scope. A nested scope takes another.
//
//   KoScratchList<std::vector<KoMoveResults*>> nodes;
//   tree->GetFlattenedResultTree(*nodes);

#include <utility>

#include "game/puzzle/board/KoRecycledAllocator.h"

template <class List>
class KoScratchList {
public:
    KoScratchList() {
        Spares::Take(_list);
        _list.clear();
    }
    ~KoScratchList() {
        if (_list.capacity() == 0) return;
        _list.clear();
        Spares::Give(std::move(_list));
    }
    KoScratchList(const KoScratchList&) = delete;
    KoScratchList& operator=(const KoScratchList&) = delete;

    List& operator*() noexcept { return _list; }
    List* operator->() noexcept { return &_list; }
    const List& operator*() const noexcept { return _list; }
    const List* operator->() const noexcept { return &_list; }

private:
    using Spares = KoThreadSpares<List, 16>;
    List _list;
};
