#include "FrameSet.h"
namespace { void draw(art::FrameSet&) {} }
int main(int argc, char** argv) { return art::runArtProgram(argc, argv, "ui", draw); }
