#pragma once
/// Every loaded texture under one string key, so that each image file is
/// decoded and uploaded once.
///
/// Files are keyed by the full path the file layer resolves them to; textures
/// made from embedded or generated images carry the caller's key, by
/// convention a name beginning with "/" ("/engine_2x2_white_image"). The map
/// holds exactly one reference to each texture; a caller that keeps a
/// texture retains it itself.
///
/// Loads are normally synchronous. `loadTextureAsync` instead hands the file
/// to one loader thread, started by the first such request, that only
/// decodes; the texture is made on the main thread by a per-frame delivery
/// that takes one decoded image per frame and then calls the request's
/// callback. Everything but the loader thread itself runs on the main thread.
///
/// Usage:
/// \code
/// TextureCache* cache = director->getTextureCache();
/// Texture2D* tiles = cache->addImageFromPath("sprites.dat");   // null when it cannot be loaded
/// cache->loadTextureAsync("title.dat", [](Texture2D* texture) { // on the main thread, a later frame
///     if (texture) ...
/// });
/// cache->stopLoaderThread();                                  // at shutdown, before release
/// cache->release();
/// \endcode

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace engine {

class Image;
class TickScheduler;
class Texture2D;

class TextureCache : public Ref {
public:
    /// Receives the loaded texture (not retained for the callee), or null.
    using LoadCallback = std::function<void(Texture2D*)>;

    /// One file waiting for the loader thread.
    struct AsyncLoadRequest {
        std::string fullPath;
        LoadCallback callback;
    };

    /// What the loader thread made of one request.
    struct AsyncLoadResult {
        /// Takes over the reference `decoded` (may be null) holds.
        AsyncLoadResult(std::unique_ptr<AsyncLoadRequest> loaded, Image* decoded);
        ~AsyncLoadResult();
        AsyncLoadResult(const AsyncLoadResult&) = delete;
        AsyncLoadResult& operator=(const AsyncLoadResult&) = delete;

        std::unique_ptr<AsyncLoadRequest> request;
        RefPtr<Image> image; ///< null when nothing was decoded
    };

    /// An empty cache with no loader thread.
    TextureCache();

    /// The scheduler whose frames deliver asynchronous loads, one a frame (not
    /// retained; the Director hands in its own). Without one, loads are decoded
    /// but never delivered.
    void setTickScheduler(TickScheduler* scheduler) { _tickScheduler = scheduler; }

    /// Stops and joins the loader thread, drops undelivered loads without
    /// calling them back, and releases every texture.
    ~TextureCache() override;

    /// "<TextureCache | Number of textures = N>".
    virtual std::string getDescription() const;

    /// Load `path` off the main thread. A texture already cached is handed to
    /// `callback` before this returns; otherwise the file is decoded on the
    /// loader thread and `callback` runs on the main thread in a later frame
    /// with the texture, or with null when the file cannot be decoded or
    /// uploaded. The texture is cached under the full path.
    virtual void loadTextureAsync(const std::string& path, LoadCallback callback);

    /// The texture of the file `path`, decoded and uploaded on the first call
    /// and cached under its full path. Null for an empty path, a missing or
    /// undecodable file, or an image that cannot become a texture (never cached).
    Texture2D* addImageFromPath(const std::string& path);

    /// The texture under `key` if there is one; otherwise a new texture made
    /// from `image` (not retained), cached under `key` exactly as given and
    /// also autoreleased once. Null for a null image or one that cannot become
    /// a texture (nothing is cached then).
    Texture2D* addImageWithKey(Image* image, const std::string& key);

    /// The texture under `key` as given, else under the full path `key`
    /// resolves to; null when neither exists. Not retained for the caller.
    Texture2D* getTextureForKey(const std::string& key) const;

    /// Release and forget the texture `getTextureForKey` finds, if any.
    void removeTextureForKey(const std::string& key);

    /// Release and forget every texture.
    void removeAllTextures();

    /// Stop the loader thread, if one runs: it first decodes what is already
    /// queued, so no request is lost, and is then joined. The results stay
    /// queued and are delivered as usual; a later asynchronous load starts a
    /// new thread.
    void stopLoaderThread();

    /// One line per texture ("\"key\" rc=.. id=.. W x H @ BPP bpp => KB KB"),
    /// then the count and the total size.
    std::string dumpDebugInfo() const;

protected:
    /// Decode the file at `fullPath` on the loader thread; the caller gets the
    /// image's one reference, or null when it cannot be decoded.
    /// NOTE: virtual so that tests can watch and pace the loader thread. An
    /// override runs on that thread, so its class must call `stopLoaderThread`
    /// in its own destructor: by the time this class's destructor stops the
    /// thread, the derived part is already gone.
    virtual Image* decodeOnLoaderThread(const std::string& fullPath);

private:
    using TextureMap = std::unordered_map<std::string, RefPtr<Texture2D>>;

    static std::string resolveFullPath(const std::string& path);
    static Texture2D* makeTexture(Image* image, const std::string& key);

    Texture2D* findTexture(const std::string& key) const;
    TextureMap::const_iterator findByKeyOrPath(const std::string& key) const;
    /// The map takes over `texture`'s creation reference.
    void storeTexture(const std::string& key, Texture2D* texture);

    void startLoaderThread();
    void queueRequest(std::unique_ptr<AsyncLoadRequest> request);
    void loaderThreadMain();
    std::unique_ptr<AsyncLoadRequest> takeRequest();
    bool isCachedOrQueued(const std::string& fullPath);
    void queueResult(std::unique_ptr<AsyncLoadRequest> request, Image* image);

    void scheduleDelivery();
    void unscheduleDelivery();
    void deliverLoadedImages(float dt);
    std::unique_ptr<AsyncLoadResult> takeResult();
    Texture2D* textureForResult(const AsyncLoadResult& result);

    std::thread _loaderThread;
    std::deque<std::unique_ptr<AsyncLoadRequest>> _requestQueue; // guarded by _requestMutex
    std::deque<std::unique_ptr<AsyncLoadResult>> _resultQueue;   // guarded by _resultMutex
    std::mutex _requestMutex;
    std::mutex _resultMutex;
    // The loader sleeps on _requestMutex itself: waiting on the queue's own
    // mutex with a predicate is what keeps a push from slipping between the
    // loader's empty check and its wait.
    std::condition_variable _sleepCondition;
    std::atomic<bool> _quitRequested{false};
    int _pendingCount = 0;
    TickScheduler* _tickScheduler = nullptr;
    bool _delivering = false; // the tick scheduler runs deliverLoadedImages

    // Written on the main thread only, always under _texturesMutex; the loader
    // thread reads it under that lock, the main thread reads it without.
    TextureMap _textures;
    mutable std::mutex _texturesMutex;
};

} // namespace engine
