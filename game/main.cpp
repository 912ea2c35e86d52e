#include "game/AppDelegate.h"

int main()
{
    AppDelegate app;
    return engine::Application::getInstance()->run();
}
