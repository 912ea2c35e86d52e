#pragma once
/// A small growable array of retained `Ref` pointers, kept in plain heap blocks.
///
/// The Scheduler's timers and the action manager's actions live in it. Items
/// 0 .. num-1 are in use and each holds one reference.

namespace engine {

class Ref;

struct RefArray {
    int num;      ///< items in use
    int max;      ///< slots allocated
    Ref** arr;    ///< `max` slots, zero-filled when made
};

/// New array with capacity `capacity` (7 when 0); null when memory runs out.
RefArray* refArrayNew(int capacity);

/// Double the capacity, keeping the items.
void refArrayDoubleCapacity(RefArray* array);

/// Double the capacity until `extra` more items fit.
void refArrayEnsureExtra(RefArray* array, int extra);

/// Retain `object` and store it at the end. Grows the array when it is full.
void refArrayAppend(RefArray* array, Ref* object);

/// Whether `object` is among the items in use.
bool refArrayContains(const RefArray* array, const Ref* object);

/// Index of the first item equal to `object`, -1 when absent.
int refArrayIndexOf(const RefArray* array, const Ref* object);

/// Remove the item at `index`, releasing it when `releaseObject` is set; later items move down.
void refArrayRemoveAt(RefArray* array, int index, bool releaseObject);

/// Release every item, last first; capacity and block stay.
void refArrayRemoveAll(RefArray* array);

/// Release every item, last first, free the array and set `*holder` to null.
void refArrayFree(RefArray** holder);

} // namespace engine
