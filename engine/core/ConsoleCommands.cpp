/*
 * Parses the text of each debug command on the network thread and turns it into work for the main
 * thread, where engine state is read and changed. A command that only changes something gets its
 * prompt at once, while one that reports leaves the prompt to the queued report, so that it
 * follows the answer. Rejected input queues nothing. Touch commands become lists of events that a
 * shared queue delivers over later frames, each counted against its connection.
 */
#include "engine/core/ConsoleCommands.h"

#include "engine/base/SplitString.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/ConsoleConnection.h"
#include "engine/platform/GLView.h"
#include "engine/platform/posix/Rand.h"
#include "engine/render/TextureCache.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <utility>

namespace engine {
namespace {
const char DIRECTOR_HELP[] =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";
const char TOUCH_HELP[] = "available touch directives:\n"
                          "\ttap x y: simulate touch tap at (x,y)\n"
                          "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";

using Phase = ConsoleTouchQueue::Phase;
using TouchEvents = std::vector<ConsoleTouchQueue::Event>;

// A distance of 10000 makes 9999 moves, because the last step is the end event itself. With the
// begin and the end that is 10001 events, one less than the sum tested here.
static_assert(ConsoleCommands::MAX_SWIPE_STEPS + 2 <= ConsoleConnection::MAX_OUTSTANDING_WORK,
              "the longest swipe fits in what a client may have waiting");

bool isHelp(const std::string& argument)
{
    return argument == "help" || argument == "-h";
}

// The whole piece must be the number: no leading blank, nothing after it.
bool parseFloat(const std::string& piece, float* value)
{
    if (piece.empty() || std::isspace(static_cast<unsigned char>(piece[0])))
        return false;
    // strtof stops at the first character it cannot use, so "12px" leaves `end` at the "p" and
    // fails, while "1e3" gives 1000. It accepts "inf" and "nan" and turns overflow into infinity,
    // which isfinite refuses.
    char* end = nullptr;
    *value = std::strtof(piece.c_str(), &end);
    return *end == '\0' && std::isfinite(*value);
}

/// The three integers at the start of `argument` (blanks between them; what
/// follows is not read); false unless all three were there and the view can
/// take them as a design size and policy.
bool readResolution(const std::string& argument, int* width, int* height, int* policy)
{
    std::istringstream in(argument);
    // Extraction stops at the first piece that is not an integer: "960 640" fails, while "960 640
    // 1 x" passes with the rest ignored. The outputs may be partly written on failure, so they
    // count only when the result is true.
    if (!(in >> *width >> *height >> *policy))
        return false;
    // Policy 5, "no policy set", is one a caller may name too: it scales as
    // independent axes do.
    return *width > 0 && *height > 0 && *policy >= 0
        && *policy <= static_cast<int>(GLViewProtocol::ResolutionPolicy::UNSET);
}

// Parse every piece from index 1 on; false unless all of them are numbers.
bool parseNumbers(const std::vector<std::string>& pieces, float* numbers)
{
    // Puts pieces[1] into numbers[0] and so on, with no bound of its own. The caller must check
    // the count of pieces first, so that the array is large enough.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (!parseFloat(pieces[i], &numbers[i - 1]))
            return false;
    return true;
}

const char* projectionName(Director::Projection projection)
{
    switch (projection) {
    case Director::Projection::TWO_D:
        return "2d";
    case Director::Projection::THREE_D:
        return "3d";
    case Director::Projection::CUSTOM:
        return "custom";
    }
    return "unknown";
}

// For the main thread, as it reads the Director and the view. Without a view the design size and
// visible rect are zero and the policy is UNSET. Sizes are cut to whole numbers, so 320.7 prints
// as 320.
void sendWindowReport(ConsoleConnection& connection)
{
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    const Size points = director->getWinSize();
    const Size pixels = director->getWinSizeInPixels();
    const Size design = view ? view->getDesignResolutionSize() : Size::ZERO;
    const int policy = static_cast<int>(view ? view->getResolutionPolicy() : GLViewProtocol::ResolutionPolicy::UNSET);
    const Rect visible = view ? view->getVisibleRect() : Rect::ZERO;
    socketPrintf(connection,
                 "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                 "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                 int(points.width), int(points.height), int(pixels.width), int(pixels.height), int(design.width),
                 int(design.height), policy, int(visible.origin.x), int(visible.origin.y),
                 int(visible.size.width), int(visible.size.height));
    connection.sendPrompt();
}
} // namespace

ConsoleCommands::ConsoleCommands(Console& console)
    : _console(console), _touches(std::make_shared<ConsoleTouchQueue>(console.getMainThreadRunner()))
{
    install("director", &ConsoleCommands::director);
    install("fps", &ConsoleCommands::fps);
    install("projection", &ConsoleCommands::projection);
    install("resolution", &ConsoleCommands::resolution);
    install("scenegraph", &ConsoleCommands::sceneGraph);
    install("texture", &ConsoleCommands::texture);
    install("touch", &ConsoleCommands::touch);
}

void ConsoleCommands::install(const std::string& name,
                              Reply (ConsoleCommands::*command)(const ConnectionPtr&, const std::string&))
{
    (void)_console.setCommandCallback(name, [this, command](const ConnectionPtr& connection,
                                                            const std::string& argument) {
        return (this->*command)(connection, argument);
    });
}

// The prompt goes out whether or not the work was queued, and may reach the client before the work
// has run.
Console::Reply ConsoleCommands::onMainThread(const ConnectionPtr& connection, std::function<void()> work) const
{
    (void)_console.runOnMainThread(connection, std::move(work));
    return Reply::WITH_PROMPT;
}

Console::Reply ConsoleCommands::reportOnMainThread(const ConnectionPtr& connection,
                                                   std::function<void(ConsoleConnection&)> report) const
{
    // The captured pointer keeps the connection alive until the report runs. When the work was not
    // queued, no report will send the prompt, so the reply asks for it instead.
    const bool queued = _console.runOnMainThread(connection, [connection, report] { report(*connection); });
    return queued ? Reply::WITHOUT_PROMPT : Reply::WITH_PROMPT;
}

// ---- director, fps, projection, resolution --------------------------------------------

Console::Reply ConsoleCommands::director(const ConnectionPtr& connection, const std::string& argument)
{
    if (isHelp(argument)) {
        connection->send(DIRECTOR_HELP);
        return Reply::WITH_PROMPT;
    }
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // static. The Director is looked up inside the queued work, which keeps the network thread
    // away from it.
    static const std::pair<const char*, void (*)(Director*)> directives[] = {
        {"pause", [](Director* d) { d->pause(); }},         {"resume", [](Director* d) { d->resume(); }},
        {"stop", [](Director* d) { d->stopAnimation(); }},  {"start", [](Director* d) { d->startAnimation(); }},
        {"end", [](Director* d) { d->end(); }},
    };
    // The match is exact, and an unknown directive gets just the prompt. The binding is copied
    // into a capture of the same name because C++17 does not let a lambda capture a structured
    // binding directly.
    for (const auto& [name, directive] : directives)
        if (argument == name)
            return onMainThread(connection, [directive = directive] { directive(Director::getInstance()); });
    return Reply::WITH_PROMPT;
}

Console::Reply ConsoleCommands::fps(const ConnectionPtr& connection, const std::string& argument)
{
    // Other arguments, empty or misspelt ones included, fall through to the report.
    if (argument == "on" || argument == "off") {
        const bool on = argument == "on";
        return onMainThread(connection, [on] { Director::getInstance()->setDisplayStats(on); });
    }
    // The flag belongs to the main thread: it is read there.
    return reportOnMainThread(connection, [](ConsoleConnection& client) {
        socketPrintf(client, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
        client.sendPrompt();
    });
}

Console::Reply ConsoleCommands::projection(const ConnectionPtr& connection, const std::string& argument)
{
    if (argument.empty()) {
        return reportOnMainThread(connection, [](ConsoleConnection& client) {
            socketPrintf(client, "Current projection: %s\n", projectionName(Director::getInstance()->getProjection()));
            client.sendPrompt();
        });
    }
    // The report can name "custom", but it cannot be set here and gets the error reply.
    if (argument == "2d" || argument == "3d") {
        const auto projection = argument == "2d" ? Director::Projection::TWO_D : Director::Projection::THREE_D;
        return onMainThread(connection, [projection] { Director::getInstance()->applyProjection(projection); });
    }
    socketPrintf(*connection, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", argument.c_str());
    return Reply::WITH_PROMPT;
}

Console::Reply ConsoleCommands::resolution(const ConnectionPtr& connection, const std::string& argument)
{
    if (argument.empty())
        return reportOnMainThread(connection, sendWindowReport);
    int width = 0, height = 0, policy = 0;
    if (!readResolution(argument, &width, &height, &policy)) {
        connection->send("resolution: invalid arguments.\n");
        return Reply::WITH_PROMPT;
    }
    return onMainThread(connection, [width, height, policy] {
        // The view is looked up when the work runs, as it may have changed since the command
        // arrived. Without one the request is dropped.
        if (GLView* view = Director::getInstance()->getOpenGLView())
            view->setDesignResolutionSize(float(width), float(height),
                                          static_cast<GLViewProtocol::ResolutionPolicy>(policy));
    });
}

// ---- scenegraph, texture ------------------------------------------------------------

int ConsoleCommands::printNodeTree(ConsoleConnection& connection, Node* node, int depth)
{
    connection.send(std::string(static_cast<std::size_t>(depth), '-'));
    socketPrintf(connection, " %s\n", node->getDescription().c_str());
    // Counts this node plus what its children return: a root with two children, one of which has a
    // child, gives 1 + 2 + 1 = 4. The recursion goes as deep as the tree.
    int count = 1;
    for (Node* child : node->getChildren())
        count += printNodeTree(connection, child, depth + 1);
    return count;
}

void ConsoleCommands::printSceneGraph(ConsoleConnection& connection)
{
    connection.send("\n");
    Scene* scene = Director::getInstance()->getRunningScene();
    const int count = scene ? printNodeTree(connection, scene, 0) : 0;
    socketPrintf(connection, "Total Nodes: %d\n", count);
    connection.sendPrompt();
}

void ConsoleCommands::sendTextureCacheInfo(ConsoleConnection& connection)
{
    socketPrintf(connection, "%s", Director::getInstance()->getTextureCache()->dumpDebugInfo().c_str());
    connection.sendPrompt();
}

Console::Reply ConsoleCommands::sceneGraph(const ConnectionPtr& connection, const std::string&)
{
    return reportOnMainThread(connection, printSceneGraph);
}

Console::Reply ConsoleCommands::texture(const ConnectionPtr& connection, const std::string& argument)
{
    return _console.flushOrReport(
        connection, argument, [] { Director::getInstance()->getTextureCache()->removeAllTextures(); },
        sendTextureCacheInfo);
}

// ---- touch ------------------------------------------------------------------------------

Console::Reply ConsoleCommands::touch(const ConnectionPtr& connection, const std::string& argument)
{
    if (isHelp(argument)) {
        connection->send(TOUCH_HELP);
        return Reply::WITH_PROMPT;
    }
    const std::vector<std::string> pieces = splitString(argument, ' ');
    if (pieces.empty() || (pieces[0] != "tap" && pieces[0] != "swipe"))
        return Reply::WITH_PROMPT;
    const std::optional<TouchEvents> events = pieces[0] == "tap" ? tap(pieces) : swipe(pieces);
    // One piece of work is reserved per event before the push, since delivery releases one per
    // event. When the reservation is refused nothing is queued, so no begin goes out without its
    // end.
    if (!events)
        connection->send("touch: invalid arguments.\n");
    else if (connection->reserveWork(events->size()))
        _touches->push(connection, *events);
    return Reply::WITH_PROMPT;
}

intptr_t ConsoleCommands::nextTouchId()
{
    engine::srand(static_cast<unsigned int>(std::time(nullptr)));
    _touchId = engine::rand();
    return _touchId;
}

std::optional<TouchEvents> ConsoleCommands::tap(const std::vector<std::string>& pieces)
{
    float point[2];
    if (pieces.size() != 3 || !parseNumbers(pieces, point))
        return std::nullopt;
    const intptr_t id = nextTouchId();
    // A press and a release at the same point share one id, with no move between them.
    return TouchEvents{{Phase::BEGIN, id, point[0], point[1]}, {Phase::END, id, point[0], point[1]}};
}

std::optional<TouchEvents> ConsoleCommands::swipe(const std::vector<std::string>& pieces)
{
    float p[4];
    if (pieces.size() != 5 || !parseNumbers(pieces, p))
        return std::nullopt;
    const float x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3];
    const float dx = std::fabs(x1 - x2);
    const float dy = std::fabs(y1 - y2);
    // Steps of 1 along the longer axis; the other moves by its share per step.
    const bool alongX = dx > dy && dx > 1.0f;
    // Equal distances count as along y: from (0,0) to (5,5) y steps by 1 and x by 5/5 = 1. When
    // neither distance exceeds 1 both flags are false, and the swipe is just a begin and an end.
    const bool alongY = !alongX && dy > 1.0f;
    const float distance = alongX ? dx : (alongY ? dy : 0.0f);
    // A longer swipe would be work without end for the main thread.
    if (distance > MAX_SWIPE_STEPS)
        return std::nullopt;
    // The signs follow the direction of travel. From (0,0) to (4,2) the steps are 1 and 2/4 = 0.5,
    // giving moves to (1,0.5), (2,1) and (3,1.5) before the end at (4,2). The divisor is the
    // longer distance, which is above 1 here, so it is not zero.
    const float stepX = alongX ? std::copysign(1.0f, x2 - x1) : (alongY ? std::copysign(dx / dy, x2 - x1) : 0.0f);
    const float stepY = alongY ? std::copysign(1.0f, y2 - y1) : (alongX ? std::copysign(dy / dx, y2 - y1) : 0.0f);
    const intptr_t id = nextTouchId();
    TouchEvents events{{Phase::BEGIN, id, x1, y1}};
    // The loop stops when 1 or less remains, because the end event covers that. Each position is
    // computed from the start instead of being added up, so rounding errors do not build up along
    // the swipe.
    int step = 1;
    for (float remaining = distance; remaining > 1.0f; remaining -= 1.0f, ++step)
        events.push_back({Phase::MOVE, id, x1 + stepX * float(step), y1 + stepY * float(step)});
    events.push_back({Phase::END, id, x2, y2});
    return events;
}

} // namespace engine
