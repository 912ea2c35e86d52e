#pragma once
/// A `PuzzleTable` with its sprites on the game's sprite sheet, laid out from a
/// stage written in the test, on a running root node, with the clock and the
/// random engine fixed: frames step the scheduler and the clock by exactly
/// 1/60 s, as the Director's frames do.

#include "BoardNames.h"

#include "game/GameRandom.h"
#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleGummles.h"
#include "game/puzzle/PuzzleTable.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"
#include "support/DirectorTestSupport.h"
#include "support/GameSpriteSheet.h"
#include "support/StageJson.h"

#include <gtest/gtest.h>

#include <picojson.h>

#include <cstdint>
#include <string>

class TableFixture : public testing_support::GameSpriteSheet {
protected:
    static constexpr float frame = 1.0f / 60.0f;

    using BoardState = PuzzleBoard::BoardState;
    using PieceState = PuzzleBoard::PieceState;
    using BlockKind = PuzzleBoard::BlockKind;

    /// The plain numbers by which the sprites give the board's states.
    static int numberOf(PieceState state) { return static_cast<int>(state); }
    static int numberOf(BoardState state) { return static_cast<int>(state); }

    /// The stage table text with `stage` as stage 0.
    static std::string tableText(const picojson::object& stage)
    {
        picojson::object table;
        table["0"] = picojson::value(stage);
        return picojson::value(table).serialize();
    }

    /// A table for `stage` with `staff`, the engine seeded with `seed`, added
    /// at `position` of the root; null when the table refuses the stage.
    PuzzleTable* makeTable(const picojson::object& stage, const Staff& staff = Staff(), std::uint32_t seed = 1,
                           const engine::Point& position = engine::Point(256, 160))
    {
        StageTable stages;
        EXPECT_TRUE(stages.initWithText(tableText(stage)));
        puzzleRandomEngine().seed(seed);
        table = PuzzleTable::createWith(0, stages, staff);
        if (table) {
            table->setPosition(position);
            root->addChild(table);
        }
        return table;
    }

    /// A plain 9 × 9 stage with one seal, set up and settled, then in play.
    PuzzleTable* playingTable(double moves = 20, double kinds = 5)
    {
        makeTable(testing_support::plainStageJson(moves, kinds));
        if (table) {
            step(2);
            table->startPlay();
        }
        return table;
    }

    /// Run `count` frames: the clock moves 1/60 s, then the scheduler runs.
    void step(int count)
    {
        for (int n = 0; n < count; ++n) {
            clock.advanceSeconds(1.0 / 60.0);
            engine::Director::getInstance()->getScheduler()->update(frame);
        }
    }

    /// Run frames for `seconds`.
    void run(double duration) { step(static_cast<int>(duration * 60.0 + 0.5)); }

    PuzzleBoard& board() { return table->getBoard(); }
    PuzzleGummles* piece(int i, int j) { return table->getPiece(PuzzleBoard::indexOf(i, j)); }

    /// Whether `sprite` shows the sprite sheet's frame `name`.
    bool shows(engine::Sprite* sprite, const std::string& name)
    {
        return sprite->isFrameDisplayed(frames()->getSpriteFrameByName(name));
    }

    testing_support::ManualClock clock;
    PuzzleTable* table = nullptr;
};
