/*
 * Builds a bitmap-font label from text first passed through ansiToUtf8.
 */
#include "game/screens/KanaText.h"

#include "engine/text/Label.h"
#include "game/GameHelpers.h"

engine::Label* createKanaLabel(const char* ansiText)
{
    return engine::Label::createWithBMFont("kana.dat", ansiToUtf8(ansiText));
}
