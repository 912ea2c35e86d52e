#pragma once
/// The menu content layers' window: the Director's running test window (see
/// DirectorSceneFixture) with a 512 × 320 design (one point per pixel), the
/// game's assets and sprite sheet, and touches through the view's touch table.
///
/// The save store is the game's process-wide one; the first fixture points it
/// at a temporary folder kept until the program ends, and every test starts
/// from the same plain content (one staff, no stage records, no volumes).

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "game/ExSaveData.h"
#include "game/ui/Dialog.h"
#include "engine/widgets/Scale9Sprite.h"
#include "support/DirectorSceneFixture.h"
#include "support/GameAssets.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace screens_testing {

class MenuScreenFixture : public testing_support::DirectorSceneFixture {
protected:
    void SetUp() override
    {
        DirectorSceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The game's design resolution gives the view its viewport and scale.
        view->setDesignResolutionSize(WIDTH, HEIGHT, engine::GLViewProtocol::ResolutionPolicy::FIXED_HEIGHT);
        director->applyProjection(engine::Director::Projection::TWO_D);
        ASSERT_TRUE(testing_support::loadGameSpriteSheet());
        resetStore();
    }

    /// Run Director frames for `seconds`, the clock moving 1/60 s before each.
    void advance(double seconds)
    {
        for (double done = 0; done + FRAME_SECONDS / 2 < seconds; done += FRAME_SECONDS)
            frames(1);
    }

    /// One touch at design point `at` (y up), through the view (y down).
    void touchBegin(const engine::Point& at) { touch(&engine::GLViewProtocol::handleTouchesBegin, at); }
    void touchMove(const engine::Point& at) { touch(&engine::GLViewProtocol::handleTouchesMove, at); }
    void touchEnd(const engine::Point& at) { touch(&engine::GLViewProtocol::handleTouchesEnd, at); }
    void tap(const engine::Point& at)
    {
        touchBegin(at);
        touchEnd(at);
    }

    /// A new `Layer` (a menu content layer) in the scene at the main menu's z, its slide-in over.
    template <class Layer>
    Layer* showLayer()
    {
        Layer* layer = Layer::create();
        EXPECT_NE(layer, nullptr);
        if (layer) {
            scene->addChildWithZOrder(layer, 5);
            advance(0.6);
        }
        return layer;
    }

    /// The scene's children of type T, in order.
    template <class T>
    std::vector<T*> sceneChildren() const
    {
        std::vector<T*> found;
        for (engine::Node* child : scene->getChildren())
            if (auto* node = dynamic_cast<T*>(child))
                found.push_back(node);
        return found;
    }

    /// Tap the OK button of a shown two-button dialog of 250 × 150.
    void tapDialogOk(Dialog* dialog)
    {
        ASSERT_NE(dialog, nullptr);
        tap(dialog->getWindow()->convertToWorldSpace(engine::Point(250 * 0.3f, 150 * 0.25f)));
    }

    /// The process-wide store, made in a temporary folder on first use.
    static ExSaveData* store()
    {
        static testing_support::TempFolder* home = nullptr;
        if (!home) {
            home = new testing_support::TempFolder(); // kept: the store lives as long as the process
            setenv("XDG_DATA_HOME", home->path().c_str(), 1);
            savePath() = engine::FileUtils::getInstance()->getWritablePath() + "save.dat";
        }
        return ExSaveData::getInstance();
    }

    /// The save file as a fresh store reads it.
    static engine::RefPtr<ExSaveData> readSaveFile()
    {
        return engine::RefPtr<ExSaveData>::adopt(ExSaveData::createWithFile(savePath()));
    }

    /// Where the store writes.
    static std::string& savePath()
    {
        static std::string path;
        return path;
    }

    /// One plain staff, equipped; no stage records; the volumes of no type
    /// the store reads as a number, so they count as missing.
    static void resetStore()
    {
        ExSaveData* data = store();
        ExSaveDataVector staffs;
        ExSaveData::elementAt(staffs, 0)->setInt("MAGIC_TYPE", 1);
        data->setArray("MAGIC_DATA", staffs);
        data->setInt("EQUIP_MAGIC", 0);
        data->setArray("STAGE_DATA", ExSaveDataVector());
        for (const char* key : {"BGM_VOLUME", "SE_VOLUME", "VOICE_VOLUME"})
            data->setBool(key, false);
        ASSERT_TRUE(data->save());
    }

    /// `count` staffs of type 1 + (k mod 3) and rank k + 1 (so each one is told apart by its rank).
    static void storeStaffs(int count, int equipped)
    {
        ExSaveDataVector staffs;
        for (int k = 0; k < count; ++k) {
            ExSaveData* staff = ExSaveData::elementAt(staffs, static_cast<unsigned>(k));
            staff->setInt("MAGIC_TYPE", 1 + k % 3);
            staff->setInt("MAGIC_RANK", k + 1);
        }
        store()->setArray("MAGIC_DATA", staffs);
        store()->setInt("EQUIP_MAGIC", equipped);
    }

private:
    void touch(void (engine::GLViewProtocol::*phase)(int, const intptr_t[], const float[], const float[]),
               const engine::Point& at)
    {
        const intptr_t id = 0;
        float x = at.x;
        float y = HEIGHT - at.y;
        (view->*phase)(1, &id, &x, &y);
    }
};

} // namespace screens_testing
