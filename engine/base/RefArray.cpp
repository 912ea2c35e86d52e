/*
 * Manages two heap blocks, the struct and its slots, along with the reference each stored item
 * holds. Appending doubles the slots when they are full and retains the object; removing closes
 * the gap and releases on request. Growth can move the slot block, so a saved arr pointer may be
 * stale after an append.
 */
#include "engine/base/RefArray.h"

#include "engine/base/Ref.h"

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
constexpr int DEFAULT_CAPACITY = 7;

// The count drops before each release so that a destructor run by the release
// already sees the array without that item.
void releaseAllFromLast(RefArray* array)
{
    // num is read afresh on each pass, so items that a destructor appends are released too.
    while (array->num > 0) {
        Ref* object = array->arr[--array->num];
        array->arr[array->num] = nullptr;
        if (object)
            object->release();
    }
}
} // namespace

RefArray* refArrayNew(int capacity)
{
    // Doubling zero stays zero, so refArrayEnsureExtra needs a capacity of at least 1 to finish.
    if (capacity <= 0)
        capacity = DEFAULT_CAPACITY;
    auto* array = static_cast<RefArray*>(std::malloc(sizeof(RefArray)));
    if (!array)
        return nullptr;
    array->num = 0;
    array->max = capacity;
    array->arr = static_cast<Ref**>(std::calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    if (!array->arr) {
        std::free(array);
        return nullptr;
    }
    return array;
}

void refArrayDoubleCapacity(RefArray* array)
{
    int newMax = array->max * 2;
    auto* grown = static_cast<Ref**>(std::realloc(array->arr, static_cast<size_t>(newMax) * sizeof(Ref*)));
    if (!grown)
        std::abort(); // out of memory: there is no way to keep the items consistent
    // realloc leaves the added slots uninitialised.
    std::memset(grown + array->max, 0, static_cast<size_t>(newMax - array->max) * sizeof(Ref*));
    array->arr = grown;
    array->max = newMax;
}

void refArrayEnsureExtra(RefArray* array, int extra)
{
    // With max 7, num 6 and extra 10, the capacity goes to 14 and then 28, because 16 must fit.
    while (array->max < array->num + extra)
        refArrayDoubleCapacity(array);
}

void refArrayAppend(RefArray* array, Ref* object)
{
    refArrayEnsureExtra(array, 1);
    object->retain();
    array->arr[array->num++] = object;
}

bool refArrayContains(const RefArray* array, const Ref* object)
{
    return refArrayIndexOf(array, object) != -1;
}

int refArrayIndexOf(const RefArray* array, const Ref* object)
{
    for (int i = 0; i < array->num; ++i) {
        if (array->arr[i] == object)
            return i;
    }
    return -1;
}

void refArrayRemoveAt(RefArray* array, int index, bool releaseObject)
{
    if (index < 0 || index >= array->num)
        return;
    Ref* object = array->arr[index];
    --array->num;
    // Removing index 1 of 4 items leaves num at 3, so 3 - 1 = 2 pointers move down.
    std::memmove(array->arr + index, array->arr + index + 1,
                 static_cast<size_t>(array->num - index) * sizeof(Ref*));
    array->arr[array->num] = nullptr;
    // Comes last because a destructor run here may use the array, which must already be
    // consistent.
    if (releaseObject && object)
        object->release();
}

void refArrayRemoveAll(RefArray* array)
{
    releaseAllFromLast(array);
}

void refArrayFree(RefArray** holder)
{
    if (!holder || !*holder)
        return;
    releaseAllFromLast(*holder);
    std::free((*holder)->arr);
    std::free(*holder);
    *holder = nullptr;
}

} // namespace engine
