#pragma once
/// A Director with a real window whose console listens on a free loopback
/// port, and clients that talk to it over real TCP while the test's thread
/// pumps Director frames. The writable folder ($XDG_DATA_HOME) is a
/// temporary folder for the fixture's life.

#include "support/DirectorViewFixture.h"
#include "engine/platform/Console.h"
#include "support/ConsoleClient.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace testing_support {

class ConsoleFixture : public DirectorViewFixture {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            _oldDataHome = old;
        ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
        DirectorViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        console = director->getConsole();
        ASSERT_TRUE(console->listenOnTCP(0));
        port = console->getListeningPort();
        ASSERT_NE(port, 0);
    }

    void TearDown() override
    {
        if (!purged)
            DirectorViewFixture::TearDown();
        if (_oldDataHome)
            ::setenv("XDG_DATA_HOME", _oldDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    /// A connected client that pumps frames while it waits, its greeting read.
    std::unique_ptr<ConsoleClient> connect()
    {
        auto client = std::make_unique<ConsoleClient>(port, [this] { director->runFrame(); });
        EXPECT_TRUE(client->isConnected());
        EXPECT_TRUE(client->readPrompt()) << "the greeting prompt";
        return client;
    }

    /// Run `count` frames on this thread.
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            director->runFrame();
    }

    TempFolder dataHome;
    engine::Console* console = nullptr;
    int port = 0;
    /// Set by a test that ended the Director itself.
    bool purged = false;

private:
    std::optional<std::string> _oldDataHome;
};

} // namespace testing_support
