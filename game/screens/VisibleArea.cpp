/*
 * Copies the visible rectangle once; later view changes do not reach it.
 */
#include "game/screens/VisibleArea.h"

#include "engine/core/Director.h"

VisibleArea::VisibleArea()
    : _origin(engine::Director::getInstance()->getVisibleOrigin()),
      _size(engine::Director::getInstance()->getVisibleSize())
{
}
