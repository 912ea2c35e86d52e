/*
 * Checks the translation from GLFW key numbers to engine key codes at two levels: the map that
 * lookups use and the ordered table of pairs behind it. Both tests take their map from one helper,
 * which refills a map that already holds an entry, so clearing is tested along with filling. The
 * parameterised test looks up single keys, and the last test pins sizes and the order of the final
 * pairs.
 */
#include "engine/platform/KeyCodeTable.h"

#include "engine/core/events/EventKeyboard.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

using KeyCode = engine::EventKeyboard::KeyCode;

// Both sides are plain ints, so a case can give its expected code as a number, a character or a
// cast enumerator.
struct KeyCase {
    int glfwKey;
    int engineKey;
};

/// The map after a refill; it held a stale entry before.
std::unordered_map<int, int> filledMap()
{
    std::unordered_map<int, int> map{{12345, 1}};
    engine::fillKeyCodeMap(map);
    return map;
}

class KeyCodeTableTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTableTest, MapsTheGlfwKeyToItsEngineCode)
{
    std::unordered_map<int, int> map = filledMap();
    // Presence is asserted first because a key may map to 0: F13 must be in the map with the value
    // 0, not be absent from it. It also stops the test before `at` could throw.
    ASSERT_TRUE(map.count(GetParam().glfwKey));
    EXPECT_EQ(map.at(GetParam().glfwKey), GetParam().engineKey);
}

INSTANTIATE_TEST_SUITE_P(
    SpotChecks, KeyCodeTableTest,
    ::testing::Values(KeyCase{GLFW_KEY_A, 97}, KeyCase{GLFW_KEY_Z, 'z'}, KeyCase{GLFW_KEY_0, '0'},
                      KeyCase{GLFW_KEY_SPACE, int(KeyCode::KEY_SPACE)},
                      KeyCase{GLFW_KEY_ESCAPE, int(KeyCode::KEY_ESCAPE)},
                      KeyCase{GLFW_KEY_ENTER, int(KeyCode::KEY_ENTER)},
                      KeyCase{GLFW_KEY_KP_ENTER, int(KeyCode::KEY_ENTER)},
                      KeyCase{GLFW_KEY_BACKSPACE, int(KeyCode::KEY_BACKSPACE)},
                      KeyCase{GLFW_KEY_UP, int(KeyCode::KEY_UP_ARROW)},
                      KeyCase{GLFW_KEY_F1, int(KeyCode::KEY_F1)}, KeyCase{GLFW_KEY_F12, int(KeyCode::KEY_F12)},
                      KeyCase{GLFW_KEY_F13, 0}, KeyCase{GLFW_KEY_F25, 0}, KeyCase{GLFW_KEY_KP_7, '7'},
                      KeyCase{GLFW_KEY_KP_DECIMAL, '.'}, KeyCase{GLFW_KEY_KP_DIVIDE, 4271},
                      KeyCase{GLFW_KEY_KP_MULTIPLY, 4266}, KeyCase{GLFW_KEY_KP_SUBTRACT, 4269},
                      KeyCase{GLFW_KEY_KP_ADD, 4267}, KeyCase{GLFW_KEY_KP_EQUAL, '='},
                      KeyCase{GLFW_KEY_RIGHT_SHIFT, int(KeyCode::KEY_SHIFT)},
                      KeyCase{GLFW_KEY_LEFT_SUPER, int(KeyCode::KEY_SUPER)}, KeyCase{GLFW_KEY_WORLD_1, 96},
                      KeyCase{GLFW_KEY_WORLD_2, 0}, KeyCase{GLFW_KEY_UNKNOWN, 0},
                      // The menu key's second pair overwrites its first.
                      KeyCase{GLFW_KEY_MENU, 0}));

TEST(KeyCodeTableContentsTest, HoldsEveryGlfwKeyOnceAndTheMenuKeyTwice)
{
    const auto& table = engine::keyCodeTable();
    // The counts here and below belong together: 122 pairs with one key repeated leave 121 map
    // entries. Adding a key to the table changes both.
    EXPECT_EQ(table.size(), 122u);
    EXPECT_EQ(table.back().glfwKeyCode, GLFW_KEY_MENU);
    EXPECT_EQ(table[table.size() - 2].glfwKeyCode, GLFW_KEY_MENU);
    // Order matters here: this earlier pair carries 4199, and the pair after it leaves the menu
    // key at 0 in the filled map.
    EXPECT_EQ(table[table.size() - 2].engineKeyCode, 4199);

    std::unordered_map<int, int> map = filledMap();
    // Had the seeded entry survived the refill, the size would be 122.
    EXPECT_EQ(map.size(), 121u) << "the old entries are cleared; one GLFW key appears twice";
    EXPECT_FALSE(map.count(12345));
}

} // namespace
