/*
 * Runs the texture cache against a real GL context, real files and a real loader thread.
 * Synchronous loads return a texture directly, while an asynchronous load of an uncached file
 * passes through two stages: the loader thread decodes it, then a scheduler tick makes the
 * texture, stores it in the map and calls back. The tests drive the second stage by hand with
 * tick() and settle the first by calling stopLoaderThread(), which returns once the queue is
 * decoded. Reference counts show who still holds a texture: the map, the autorelease pool or the
 * test itself.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/Texture2D.h"

#include "support/GLTestContext.h"
#include "support/TempFolder.h"
#include "support/TgaBytes.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using testing_support::tgaBytes;

// Wider than any texture the GL driver takes (llvmpipe's limit is 16384).
constexpr int TOO_WIDE = 16385;

// Makes an opaque white image of 4 bytes per pixel without going through a file, so that a test
// chooses its size and key freely.
RefPtr<Image> rawImage(int wide, int high)
{
    // The cast comes first so that the whole product is computed in size_t. An image of 16385 by 1
    // takes 16385 * 1 * 4 = 65540 bytes.
    const std::vector<unsigned char> pixels(static_cast<size_t>(wide) * high * 4, 0xFF);
    auto image = RefPtr<Image>::adopt(new Image());
    EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), wide, high, 8, false));
    return image;
}

// Counts the threads of this process from the entries Linux keeps in /proc/self/task, one
// directory per thread. Threads of the GL driver are included, so callers compare two counts
// instead of expecting a fixed number. The result is 0 when the directory can't be opened.
int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        // The entries "." and ".." begin with a dot and add 0; a thread's entry is its numeric id
        // and adds 1.
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// A cache whose loader thread reports every decode and can be held inside one.
class WatchedCache : public TextureCache {
public:
    // The loader calls into this class: it must be stopped before the members below go.
    ~WatchedCache() override { stopLoaderThread(); }

    // A path that was not decoded gives 0, because operator[] inserts a zero entry for it. That
    // insertion, and the loader's own writes, are why even this query takes the lock.
    int decodesOf(const std::string& fullPath)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _decodes[fullPath];
    }

    /// Loader threads stop at the start of their next decode until `open`.
    void close()
    {
        // A decode that has already passed the gate is not held back, so a test closes it before
        // making its first request.
        std::lock_guard<std::mutex> lock(_mutex);
        _open = false;
    }

    void open()
    {
        {
            // The inner scope gives up the mutex before the notification, so a woken loader can
            // take it at once.
            std::lock_guard<std::mutex> lock(_mutex);
            _open = true;
        }
        _changed.notify_all();
    }

    /// Wait (at most 10 s) until some decode has begun.
    bool waitForDecode()
    {
        // The count of started decodes is not reset, so a decode that began before this call
        // satisfies the wait immediately. The result is false after the time limit.
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), [this] { return _started > 0; });
    }

protected:
    // Runs on the loader thread. It records the decode, announces it and then waits at the gate;
    // the real decode follows after the lock is dropped, so the other methods don't block while a
    // file is being read.
    Image* decodeOnLoaderThread(const std::string& fullPath) override
    {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            ++_decodes[fullPath];
            ++_started;
            // This must come before the wait below. With the gate closed, waitForDecode() would
            // otherwise sleep until its time limit although a decode had begun.
            _changed.notify_all();
            _changed.wait(lock, [this] { return _open; });
        }
        return TextureCache::decodeOnLoaderThread(fullPath);
    }

private:
    // Guards the three values below, which the test thread and the loader thread both use.
    std::mutex _mutex;
    // Serves both directions: the loader waits here for the gate to open, the test for a decode to
    // start. Hence notify_all, with a predicate for each waiter.
    std::condition_variable _changed;
    std::map<std::string, int> _decodes;
    int _started = 0;
    // Open from the start, so tests that don't use the gate run straight through it.
    bool _open = true;
};

// Gives each test its own GL context, temporary search folder and cache. No main loop runs: frames
// pass when a test calls tick().
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(gl.isReady());
        Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        // Lets the tests name files briefly, as in "tile.tga", while the cache keys them by the
        // full path.
        FileUtils::getInstance()->setSearchPaths({folder.path()});
        scheduler = Director::getInstance()->getScheduler();
        // Deliveries of asynchronous loads are scheduled here, so they happen inside tick().
        cache->setTickScheduler(scheduler);
    }

    void TearDown() override
    {
        // The cache goes first: its destruction unschedules a pending delivery and lets its
        // textures go, which needs the scheduler and the GL context to be still alive.
        cache.reset();
        FileUtils::destroyInstance();
        Director::getInstance()->release();
        Configuration::destroyInstance();
    }

    /// Write `name` into the search folder; returns its full path.
    std::string write(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }

    // Drops the references parked in the autorelease pool. Tests call it before they expect a
    // count of 1.
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    void tick() { scheduler->update(1.0f / 60.0f); }

    /// Tick frames, a millisecond apart so that the loader thread gets on,
    /// until `done` (at most 10 s); true when it came.
    bool tickUntil(const std::function<bool()>& done)
    {
        // A steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before each tick, so no further frame passes once it holds.
        // Tests that count deliveries per frame depend on this.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a result that came in the last tick before the deadline still
        // counts.
        return done();
    }

    // Declared before the cache, so it is built earlier and destroyed later: the context outlives
    // the cache even if TearDown did not reset it.
    testing_support::GLTestContext gl;
    testing_support::TempFolder folder;
    Scheduler* scheduler = nullptr;
    RefPtr<WatchedCache> cache = RefPtr<WatchedCache>::adopt(new WatchedCache());
};

// ---- Synchronous loads ------------------------------------------------------

TEST_F(TextureCacheTest, LoadsEachFileOnceAndKeysItByFullPath)
{
    const std::string fullPath = write("tile.tga", tgaBytes(4, 2));

    Texture2D* texture = cache->addImageFromPath("tile.tga");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_NE(texture->getName(), 0u);

    // Spoiling the file shows that the second load never decodes it again.
    write("tile.tga", "not an image");
    EXPECT_EQ(cache->addImageFromPath("tile.tga"), texture);
    EXPECT_EQ(cache->addImageFromPath(fullPath), texture);
    // No pool drain is needed before this check: unlike addImageWithKey, loading from a path
    // leaves no reference in the pool.
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the map holds the only reference";
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 1>");
}

TEST_F(TextureCacheTest, FilesThatCannotBecomeTexturesGiveNullAndAreNotCached)
{
    write("garbage.tga", "not an image");
    write("wide.tga", tgaBytes(TOO_WIDE, 1));
    const struct {
        const char* path;
        const char* what;
    } cases[] = {
        {"", "empty path"},
        {"missing.tga", "missing file"},
        {"garbage.tga", "undecodable file"},
        {"wide.tga", "decoded image larger than the driver takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cache->addImageFromPath(c.path), nullptr);
        // The lookup and the final total of 0 show that a failure leaves no entry behind, not even
        // a null one.
        EXPECT_EQ(cache->getTextureForKey(c.path), nullptr);
    }
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, FindsFileTexturesByShortNameAndImageTexturesByTheirKeyAsGiven)
{
    const std::string fullPath = write("tile.tga", tgaBytes(2, 2));
    Texture2D* file = cache->addImageFromPath("tile.tga");
    RefPtr<Image> white = rawImage(2, 2);
    Texture2D* generated = cache->addImageWithKey(white.get(), "/engine_2x2_white_image");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(generated, nullptr);

    EXPECT_EQ(cache->getTextureForKey("tile.tga"), file);
    EXPECT_EQ(cache->getTextureForKey(fullPath), file);
    EXPECT_EQ(cache->getTextureForKey("/engine_2x2_white_image"), generated);
    // The key was given with a leading slash and is compared as it stands, so the same name
    // without the slash is a different key.
    EXPECT_EQ(cache->getTextureForKey("engine_2x2_white_image"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("other.tga"), nullptr);
}

TEST_F(TextureCacheTest, AddImageWithKeyKeepsTheFirstTextureAndHandsOneReferenceToThePool)
{
    RefPtr<Image> first = rawImage(2, 2);
    RefPtr<Image> second = rawImage(8, 8);

    Texture2D* texture = cache->addImageWithKey(first.get(), "/generated");
    ASSERT_NE(texture, nullptr);
    // One reference belongs to the map and one to the autorelease pool, which the drain below
    // takes away.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    EXPECT_EQ(cache->addImageWithKey(second.get(), "/generated"), texture);
    // Still the width of the first image: the 8 by 8 image offered under the same key was not
    // used.
    EXPECT_EQ(texture->getPixelsWide(), 2);
    drainPool();
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the map's reference stays";
}

TEST_F(TextureCacheTest, AddImageWithKeyRefusesImagesThatCannotBecomeTextures)
{
    RefPtr<Image> wide = rawImage(TOO_WIDE, 1);
    EXPECT_EQ(cache->addImageWithKey(wide.get(), "/wide"), nullptr);
    EXPECT_EQ(cache->addImageWithKey(nullptr, "/none"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("/wide"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("/none"), nullptr);
}

TEST_F(TextureCacheTest, RemovingReleasesTheMapsReference)
{
    write("a.tga", tgaBytes(2, 2));
    write("b.tga", tgaBytes(2, 2));
    cache->removeAllTextures(); // empty: nothing happens
    // Removing a key that is not in the map must be harmless too.
    cache->removeTextureForKey("a.tga");

    Texture2D* a = cache->addImageFromPath("a.tga");
    Texture2D* b = cache->addImageFromPath("b.tga");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // With a reference of its own the test can still read the count after the map lets go: 2
    // before the removal, 1 after it. These references are given back at the end.
    a->retain();
    b->retain();

    cache->removeTextureForKey("a.tga");
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("a.tga"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("b.tga"), b);

    cache->removeAllTextures();
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
    a->release();
    b->release();
}

TEST_F(TextureCacheTest, DumpsOneLinePerTextureAndTheTotal)
{
    EXPECT_EQ(cache->dumpDebugInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");

    const std::string fullPath = write("big.tga", tgaBytes(64, 32));
    Texture2D* big = cache->addImageFromPath("big.tga");
    ASSERT_NE(big, nullptr);
    // 64 * 32 pixels of 4 bytes are 8192 bytes, or 8 KB. In the total this is 8 / 1024 = 0.0078
    // MB, printed as 0.01.
    const std::string bigLine = "\"" + fullPath + "\" rc=1 id=" + std::to_string(big->getName()) +
                                " 64 x 32 @ 32 bpp => 8 KB\n";
    EXPECT_EQ(cache->dumpDebugInfo(), bigLine + "TextureCache dumpDebugInfo: 1 textures, for 8 KB (0.01 MB)\n");

    // 1000 × 1000 pixels of 4 bytes: 3906 KB, 3.82 MB in all with the first.
    RefPtr<Image> image = rawImage(1000, 1000);
    Texture2D* large = cache->addImageWithKey(image.get(), "/large");
    ASSERT_NE(large, nullptr);
    // Without the drain the pool's reference would show up in the dump as rc=2.
    drainPool();
    const std::string largeLine =
        "\"/large\" rc=1 id=" + std::to_string(large->getName()) + " 1000 x 1000 @ 32 bpp => 3906 KB\n";
    const std::string dump = cache->dumpDebugInfo();
    const std::string total = "TextureCache dumpDebugInfo: 2 textures, for 3914 KB (3.82 MB)\n";
    // The order of the textures in the dump is not part of the contract, so both orders pass.
    EXPECT_TRUE(dump == bigLine + largeLine + total || dump == largeLine + bigLine + total) << dump;
}

// ---- Asynchronous loads -------------------------------------------------------

using TextureCacheAsyncTest = TextureCacheTest;

TEST_F(TextureCacheAsyncTest, ACachedTextureIsHandedBackAtOnceWithoutAThread)
{
    write("tile.tga", tgaBytes(2, 2));
    Texture2D* texture = cache->addImageFromPath("tile.tga");
    ASSERT_NE(texture, nullptr);
    const int threadsBefore = threadCount();

    Texture2D* received = nullptr;
    int calls = 0;
    // The callback runs inside this call, with no tick in between, as the checks right below
    // require.
    cache->loadTextureAsync("tile.tga", [&](Texture2D* t) {
        received = t;
        ++calls;
    });

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, texture);
    EXPECT_EQ(threadCount(), threadsBefore);
    cache->stopLoaderThread();
}

TEST_F(TextureCacheAsyncTest, StoppingBeforeAnyAsynchronousLoadDoesNothing)
{
    const int threadsBefore = threadCount();
    cache->stopLoaderThread();
    // The second call covers stopping again when there is no thread left to join.
    cache->stopLoaderThread();
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST_F(TextureCacheAsyncTest, DeliversOneTexturePerFrameInRequestOrder)
{
    const char* names[] = {"a.tga", "b.tga", "c.tga"};
    std::vector<std::string> delivered;
    for (const char* name : names) {
        write(name, tgaBytes(2, 2));
        cache->loadTextureAsync(name, [&delivered, name](Texture2D* texture) {
            EXPECT_NE(texture, nullptr) << name;
            delivered.push_back(name);
        });
    }
    // Stopping lets the loader finish the queue, so every result waits before the first frame.
    cache->stopLoaderThread();
    EXPECT_TRUE(delivered.empty()) << "textures are made in a frame, never on the loader thread";

    // Stops at the very frame that delivers "a.tga". From there a single tick must add exactly one
    // more name.
    ASSERT_TRUE(tickUntil([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, std::vector<std::string>({"a.tga"}));
    tick();
    EXPECT_EQ(delivered, std::vector<std::string>({"a.tga", "b.tga"}));
    tick();
    EXPECT_EQ(delivered, std::vector<std::string>({"a.tga", "b.tga", "c.tga"}));
    for (const char* name : names)
        EXPECT_NE(cache->getTextureForKey(name), nullptr) << name;
}

TEST_F(TextureCacheAsyncTest, TheSameFileRequestedTwiceIsDecodedOnceAndBothCallbacksGetItsTexture)
{
    const std::string fullPath = write("tile.tga", tgaBytes(2, 2));
    std::vector<Texture2D*> received;
    for (int i = 0; i < 2; ++i)
        cache->loadTextureAsync("tile.tga", [&](Texture2D* texture) { received.push_back(texture); });
    // Returns after the queue is worked off, so the decode count read next is final.
    cache->stopLoaderThread();
    EXPECT_EQ(cache->decodesOf(fullPath), 1);

    ASSERT_TRUE(tickUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u) << "one delivery per frame";
    tick();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[0], nullptr);
    // Both requests share one texture, although their callbacks run in different frames.
    EXPECT_EQ(received[1], received[0]);
    EXPECT_EQ(cache->getTextureForKey("tile.tga"), received[0]);
    drainPool();
    EXPECT_EQ(received[0]->getReferenceCount(), 1u);
}

TEST_F(TextureCacheAsyncTest, FailedLoadsStillCallBackWithNull)
{
    write("garbage.tga", "not an image");
    write("wide.tga", tgaBytes(TOO_WIDE, 1));
    write("good.tga", tgaBytes(2, 2));
    // Taken before the first request. A scheduled delivery holds a reference to the scheduler,
    // which has to be gone again at the end.
    const unsigned int schedulerReferences = scheduler->getReferenceCount();
    const struct {
        const char* path;
        bool loads;
    } cases[] = {
        {"missing.tga", false},
        {"garbage.tga", false},
        {"wide.tga", false},
        {"good.tga", true},
    };
    std::map<std::string, int> calls;
    for (const auto& c : cases) {
        cache->loadTextureAsync(c.path, [&calls, c](Texture2D* texture) {
            EXPECT_EQ(texture != nullptr, c.loads) << c.path;
            ++calls[c.path];
        });
    }

    // The map has one entry per path that has called back, so this waits for all four. The loop
    // below then checks that none of them called twice.
    ASSERT_TRUE(tickUntil([&] { return calls.size() == std::size(cases); }));
    for (const auto& c : cases) {
        EXPECT_EQ(calls[c.path], 1) << c.path;
        EXPECT_EQ(cache->getTextureForKey(c.path) != nullptr, c.loads) << c.path;
    }
    // Nothing pending any more: the delivery is unscheduled and lets the scheduler go.
    EXPECT_EQ(scheduler->getReferenceCount(), schedulerReferences);
}

TEST_F(TextureCacheAsyncTest, ATextureLoadedWhileTheResultWaitsIsTheOneDelivered)
{
    write("tile.tga", tgaBytes(2, 2));
    Texture2D* received = nullptr;
    cache->loadTextureAsync("tile.tga", [&](Texture2D* texture) { received = texture; });
    // Leaves the decoded result waiting, since no frame has passed that could deliver it.
    cache->stopLoaderThread();

    // The synchronous load overtakes the waiting result and puts its own texture into the map
    // under the same key.
    Texture2D* loaded = cache->addImageFromPath("tile.tga");
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(tickUntil([&] { return received != nullptr; }));
    EXPECT_EQ(received, loaded);
    drainPool();
    // The delivery must not leave an extra reference on the texture it found in the map.
    EXPECT_EQ(loaded->getReferenceCount(), 1u);
}

TEST_F(TextureCacheAsyncTest, StoppingWithRequestsPendingLosesNone)
{
    const char* names[] = {"a.tga", "b.tga", "c.tga"};
    std::vector<std::string> delivered;
    // Closed before the first request, so the loader can't get past "a.tga" early.
    cache->close();
    for (const char* name : names) {
        write(name, tgaBytes(2, 2));
        cache->loadTextureAsync(name, [&delivered, name](Texture2D* texture) {
            EXPECT_NE(texture, nullptr) << name;
            delivered.push_back(name);
        });
    }
    ASSERT_TRUE(cache->waitForDecode());
    // The loader is held in the first decode, the other two still queued, when the stop is requested.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cache->open();
    });
    cache->stopLoaderThread();
    opener.join();

    ASSERT_TRUE(tickUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered, std::vector<std::string>({"a.tga", "b.tga", "c.tga"}));

    // A load after the stop gets a loader thread of its own.
    write("d.tga", tgaBytes(2, 2));
    Texture2D* later = nullptr;
    cache->loadTextureAsync("d.tga", [&](Texture2D* texture) { later = texture; });
    ASSERT_TRUE(tickUntil([&] { return later != nullptr; }));
}

TEST_F(TextureCacheAsyncTest, DestroyingTheCacheJoinsTheLoaderAndDropsUndeliveredLoads)
{
    int calls = 0;
    for (const char* name : {"a.tga", "b.tga", "c.tga"}) {
        write(name, tgaBytes(2, 2));
        cache->loadTextureAsync(name, [&calls](Texture2D*) { ++calls; });
    }
    // Taken after the requests, so it includes the reference held by the scheduled delivery. That
    // is why one less is expected after the reset.
    const unsigned int schedulerReferences = scheduler->getReferenceCount();
    cache.reset();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler->getReferenceCount(), schedulerReferences - 1) << "the delivery is unscheduled";
    // Five frames are more than the three dropped loads would need, so a callback left behind
    // would show itself here.
    for (int frame = 0; frame < 5; ++frame)
        tick();
    EXPECT_EQ(calls, 0);
}

} // namespace
