#include "engine/render/TextureCache.h"

#include "engine/base/Fail.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TickScheduler.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

// Longest line of the debug dump, its line feed included.
constexpr size_t DUMP_LINE_CAPACITY = 4096;

void appendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendLine(std::string& text, const char* format, ...)
{
    char line[DUMP_LINE_CAPACITY];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0)
        text += line;
}

unsigned long textureBytes(const Texture2D& texture)
{
    return static_cast<unsigned long>(texture.getPixelsWide()) * static_cast<unsigned long>(texture.getPixelsHigh()) *
           static_cast<unsigned long>(texture.getBitsPerPixel()) / 8;
}

} // namespace

TextureCache::AsyncLoadResult::AsyncLoadResult(std::unique_ptr<AsyncLoadRequest> loaded, Image* decoded)
    : request(std::move(loaded)), image(RefPtr<Image>::adopt(decoded))
{
}

TextureCache::AsyncLoadResult::~AsyncLoadResult() = default;

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    stopLoaderThread();
    unscheduleDelivery();
    _resultQueue.clear();
    _requestQueue.clear();
    removeAllTextures();
}

std::string TextureCache::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof text, "<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
    return text;
}

// ---- Synchronous loads and look-ups -----------------------------------------

Texture2D* TextureCache::addImageFromPath(const std::string& path)
{
    const std::string fullPath = resolveFullPath(path);
    if (fullPath.empty())
        return nullptr;
    if (Texture2D* cached = findTexture(fullPath))
        return cached;
    auto image = RefPtr<Image>::adopt(new Image());
    Texture2D* texture = image->initWithImageFile(fullPath) ? makeTexture(image.get(), fullPath) : nullptr;
    // The map takes the creation reference.
    if (texture)
        storeTexture(fullPath, texture);
    return texture;
}

Texture2D* TextureCache::addImageWithKey(Image* image, const std::string& key)
{
    if (Texture2D* cached = findTexture(key))
        return cached;
    if (!image)
        ENGINE_FAIL(nullptr, "no image to add under \"%s\"", key.c_str());
    Texture2D* texture = makeTexture(image, key);
    if (!texture)
        return nullptr;
    storeTexture(key, texture);
    // A second reference for the caller, handed to the pool: the map keeps its own.
    texture->retain();
    texture->autorelease();
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    const auto found = findByKeyOrPath(key);
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    const auto found = findByKeyOrPath(key);
    if (found == _textures.end())
        return;
    // Held past the lock's scope, so the map's reference goes after the lock is let go.
    RefPtr<Texture2D> texture = found->second;
    std::lock_guard<std::mutex> lock(_texturesMutex);
    _textures.erase(found);
}

void TextureCache::removeAllTextures()
{
    // The textures are released with `removed`, after the lock is let go.
    TextureMap removed;
    std::lock_guard<std::mutex> lock(_texturesMutex);
    removed.swap(_textures);
}

std::string TextureCache::dumpDebugInfo() const
{
    std::string text;
    unsigned long totalBytes = 0;
    for (const auto& [key, texture] : _textures) {
        const unsigned long bytes = textureBytes(*texture);
        totalBytes += bytes;
        appendLine(text, "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                   static_cast<unsigned long>(texture->getReferenceCount()),
                   static_cast<unsigned long>(texture->getName()),
                   static_cast<unsigned long>(texture->getPixelsWide()),
                   static_cast<unsigned long>(texture->getPixelsHigh()),
                   static_cast<long>(texture->getBitsPerPixel()), bytes / 1024);
    }
    appendLine(text, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
               static_cast<long>(_textures.size()), totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
    return text;
}

std::string TextureCache::resolveFullPath(const std::string& path)
{
    FileUtils* files = FileUtils::getInstance();
    return files ? files->resolvePath(path) : std::string();
}

Texture2D* TextureCache::makeTexture(Image* image, const std::string& key)
{
    auto* texture = new Texture2D();
    if (texture->initWithImage(image))
        return texture;
    // A texture without pixels must neither be cached nor look like a success.
    texture->release();
    ENGINE_FAIL(nullptr, "cannot make a texture for \"%s\"", key.c_str());
}

Texture2D* TextureCache::findTexture(const std::string& key) const
{
    const auto found = _textures.find(key);
    return found == _textures.end() ? nullptr : found->second.get();
}

TextureCache::TextureMap::const_iterator TextureCache::findByKeyOrPath(const std::string& key) const
{
    const auto found = _textures.find(key);
    return found != _textures.end() ? found : _textures.find(resolveFullPath(key));
}

void TextureCache::storeTexture(const std::string& key, Texture2D* texture)
{
    std::lock_guard<std::mutex> lock(_texturesMutex);
    _textures.emplace(key, RefPtr<Texture2D>::adopt(texture));
}

// ---- Asynchronous loads: the main thread's side ------------------------------

void TextureCache::loadTextureAsync(const std::string& path, LoadCallback callback)
{
    const std::string fullPath = resolveFullPath(path);
    if (Texture2D* cached = findTexture(fullPath)) {
        if (callback)
            callback(cached);
        return;
    }
    if (!_loaderThread.joinable())
        startLoaderThread();
    if (_pendingCount == 0)
        scheduleDelivery();
    ++_pendingCount;
    queueRequest(std::make_unique<AsyncLoadRequest>(AsyncLoadRequest{fullPath, std::move(callback)}));
}

void TextureCache::stopLoaderThread()
{
    if (!_loaderThread.joinable())
        return;
    {
        // Set under the loader's mutex so that it cannot miss the flag between
        // its check and its wait.
        std::lock_guard<std::mutex> lock(_requestMutex);
        _quitRequested = true;
    }
    _sleepCondition.notify_one();
    _loaderThread.join();
}

void TextureCache::startLoaderThread()
{
    _quitRequested = false;
    _loaderThread = std::thread(&TextureCache::loaderThreadMain, this);
}

void TextureCache::queueRequest(std::unique_ptr<AsyncLoadRequest> request)
{
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(std::move(request));
    }
    _sleepCondition.notify_one();
}

void TextureCache::scheduleDelivery()
{
    if (!_tickScheduler)
        ENGINE_FAIL_VOID("no scheduler; loaded textures cannot be delivered");
    _tickScheduler->startTicks(static_cast<TickScheduler::Tick>(&TextureCache::deliverLoadedImages), this);
    _delivering = true;
}

void TextureCache::unscheduleDelivery()
{
    if (!_delivering)
        return;
    _tickScheduler->stopTicks(static_cast<TickScheduler::Tick>(&TextureCache::deliverLoadedImages), this);
    _delivering = false;
}

void TextureCache::deliverLoadedImages(float /*dt*/)
{
    // One result a frame, so that a burst of loads spreads its uploads out.
    std::unique_ptr<AsyncLoadResult> result = takeResult();
    if (!result)
        return;
    Texture2D* texture = textureForResult(*result);
    if (result->request->callback)
        result->request->callback(texture);
    result.reset();
    if (--_pendingCount == 0)
        unscheduleDelivery();
}

std::unique_ptr<TextureCache::AsyncLoadResult> TextureCache::takeResult()
{
    std::lock_guard<std::mutex> lock(_resultMutex);
    if (_resultQueue.empty())
        return nullptr;
    std::unique_ptr<AsyncLoadResult> result = std::move(_resultQueue.front());
    _resultQueue.pop_front();
    return result;
}

Texture2D* TextureCache::textureForResult(const AsyncLoadResult& result)
{
    const std::string& fullPath = result.request->fullPath;
    // A texture cached since the request (a synchronous load, an earlier result
    // of the same file) wins; a second texture for the path would only leak.
    if (Texture2D* cached = findTexture(fullPath))
        return cached;
    if (!result.image)
        return nullptr;
    Texture2D* texture = makeTexture(result.image.get(), fullPath);
    if (!texture)
        return nullptr;
    storeTexture(fullPath, texture);
    // A second reference for the caller, handed to the pool: the map keeps its own.
    texture->retain();
    texture->autorelease();
    return texture;
}

// ---- Asynchronous loads: the loader thread -----------------------------------

void TextureCache::loaderThreadMain()
{
    while (std::unique_ptr<AsyncLoadRequest> request = takeRequest()) {
        // A file already cached or already decoded for an earlier request is
        // not decoded again; its delivery finds the texture in the map.
        Image* image = isCachedOrQueued(request->fullPath) ? nullptr : decodeOnLoaderThread(request->fullPath);
        // Queued even when decoding failed: the callback still runs, with null.
        queueResult(std::move(request), image);
    }
}

std::unique_ptr<TextureCache::AsyncLoadRequest> TextureCache::takeRequest()
{
    std::unique_lock<std::mutex> lock(_requestMutex);
    _sleepCondition.wait(lock, [this] { return !_requestQueue.empty() || _quitRequested; });
    // Quitting waits until every queued request has been decoded.
    if (_requestQueue.empty())
        return nullptr;
    std::unique_ptr<AsyncLoadRequest> request = std::move(_requestQueue.front());
    _requestQueue.pop_front();
    return request;
}

bool TextureCache::isCachedOrQueued(const std::string& fullPath)
{
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        if (_textures.count(fullPath) != 0)
            return true;
    }
    std::lock_guard<std::mutex> lock(_resultMutex);
    for (const auto& queued : _resultQueue) {
        if (queued->request->fullPath == fullPath)
            return true;
    }
    return false;
}

Image* TextureCache::decodeOnLoaderThread(const std::string& fullPath)
{
    auto* image = new Image();
    if (image->initWithResolvedPath(fullPath))
        return image;
    // The creation reference a decoded image hands over to its result.
    image->release();
    return nullptr;
}

void TextureCache::queueResult(std::unique_ptr<AsyncLoadRequest> request, Image* image)
{
    auto result = std::make_unique<AsyncLoadResult>(std::move(request), image);
    std::lock_guard<std::mutex> lock(_resultMutex);
    _resultQueue.push_back(std::move(result));
}

} // namespace engine
