/*
 * Scans the bytes once with a counter instead of recursion, and stops at the first bracket past
 * the limit, so deep nesting costs no stack.
 */
#include "game/JsonNesting.h"

bool jsonNestsWithin(const char* text, size_t size, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t k = 0; k < size; ++k) {
        const char c = text[k];
        if (inString) {
            // Skipping the escaped byte keeps \" from ending the string early.
            if (c == '\\')
                ++k;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer earns no depth for the brackets after it.
            --depth;
        }
    }
    return true;
}
